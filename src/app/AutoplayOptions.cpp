/*
 * Builds the rows that fill an AutoplayOptions. Each row pairs a name and help text with a small
 * function that CommandLine::parse calls when the option comes; it writes straight into the
 * caller's struct or returns the text of a usage error. Options left out write nothing, so the
 * struct's defaults stand. The `autoplay` tag on the rows only steers which help lists them:
 * parsing accepts them beside any command.
 */
#include "app/Autoplay.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace app {

namespace {

// Succeeds only when the whole text is one decimal number within [lo, hi]; otherwise `out` is left
// alone. strtol stops at the first character it can't use, so "12x" leaves `end` on the x and is
// refused, as is "x", where `end` never moves.
bool parse_int(const char* text, long lo, long hi, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

OptionGroup autoplay_options(AutoplayOptions& out) {
    const std::vector<std::string> autoplay = {"autoplay"};
    // A whole number from lo to hi, handed to `set`; `wants` says what is wanted when it is not.
    auto number = [&](const char* name, const char* value, const char* help, long lo, long hi,
                      const char* wants, const std::function<void(long)>& set) {
        // Captures by value because the row outlives this call: `name` and `wants` point at string
        // literals, and `set` is copied along with its own reference to `out`.
        return CommandOption{name, value, help, autoplay, [=](const char* v) {
                                 long n = 0;
                                 if (!parse_int(v, lo, hi, n)) return std::string(name) + " needs " + wants;
                                 set(n);
                                 return std::string();
                             }};
    };
    return {
        "autoplay options",
        {number("--mode", "M", "play mode M (1 career, 2 free, 3, 4, 5 ship, 6 story): every level it offers",
                1, 6, "a mode from 1 to 6",
                [&out](long n) {
                    out.mode = static_cast<int>(n);
                    out.mode_set = true;
                }),
         number("--level", "L", "play level L of the mode (1-based; earlier levels first while it is locked)",
                1, 1000, "a level number from 1",
                [&out](long n) {
                    // Users count from 1 and the struct from 0: `--level 3` stores 2. The lower
                    // bound of 1 keeps the result from going negative.
                    out.level = static_cast<int>(n) - 1;
                    out.level_set = true;
                }),
         flag_option("--all", "every level of every mode the selection screen offers", autoplay, out.all),
         number("--seed", "S", "random numbers from seed S (default 1)", 0, UINT_MAX, "a whole number",
                [&out](long n) { out.seed = static_cast<std::uint32_t>(n); }),
         text_option("--shots", "DIR", "write a PNG at each step of a level (needs an offscreen GL context)",
                     autoplay, out.shots_dir),
         flag_option("--window", "watch it play in a window", autoplay, out.window),
         flag_option("--novice",
                     "a new player's hands and eyes: each key held 0.1 s or more, 0.3 s from seeing to\n"
                     "acting, at most 80 % of the vehicle's top speed",
                     autoplay, out.novice),
         flag_option("--progress", "print a line at each step of a level", autoplay, out.progress),
         {"--trace", "", "also a line every game second: where the player is and where it heads", autoplay,
          [&out](const char*) {
              // Trace turns progress on as well, so `--progress` need not be given with it.
              out.trace = out.progress = true;
              return std::string();
          }},
         number("--time-limit", "S", "game seconds before a level counts as timed out (default 900)", 1,
                36000, "game seconds from 1",
                [&out](long n) { out.level_time_limit = static_cast<double>(n); }),
         text_option("--record", "FILE", "write every frame's input and taps, and the state it ends in",
                     autoplay, out.record),
         text_option("--replay", "FILE", "play a recording back; fails unless it ends in the recorded state",
                     autoplay, out.replay),
         text_option("--expect", "FILE",
                     "only the levels FILE lists (\"MODE LEVEL\" lines) must pass; others are reported",
                     autoplay, out.expect)}};
}

}  // namespace app

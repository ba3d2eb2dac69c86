#pragma once
// `herdhauler autoplay`: the built-in player plays levels from the splash screen on, one line per
// level (mode, level, outcome, game seconds, wall seconds, speed-up over real time) and a closing
// "N passed, N failed". Each mode runs in a process of its own with a fresh temporary progress
// store, as a new player's first run. `--record` writes every frame's input and taps; `--replay`
// plays a recording back and compares the state it ends in.

#include <cstdint>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/WindowRun.h"

namespace app {

struct AutoplayOptions {
    int mode = 1;
    bool mode_set = false;   // --mode given: without --level, every level the mode offers
    int level = 0;           // 0-based; the earlier levels are played first while it is locked
    bool level_set = false;  // --level given: play up to it, not the whole mode
    bool all = false;        // every mode and level the selection screen offers
    std::uint32_t seed = 1;
    std::string shots_dir;  // a PNG at each step of a level
    bool window = false;    // play in a window
    bool progress = false;  // a line at each step of a level
    bool trace = false;     // a line every game second: where the player is and heads
    bool novice = false;    // a new player's hands and eyes (see DriverGoal)
    std::string record, replay;
    std::string expect;             // levels that must pass; others are reported only
    double level_time_limit = 900;  // game seconds before a level counts as timed out
};

// The options of `autoplay`, each writing into `out` (which must outlive the group).
OptionGroup autoplay_options(AutoplayOptions& out);

int run_autoplay(const Options& options, const WindowRunOptions& window, const AutoplayOptions& autoplay);

}  // namespace app

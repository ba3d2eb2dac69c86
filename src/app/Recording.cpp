/*
 * Turns a recording's text into steps to replay and checks afterwards that the replay played the
 * level the header names. A file holds a fixed four-line header, then taps, ad taps and frames in
 * order, and last the hash of the end state. frame_line writes the frame records that read_frame
 * takes apart, so the two must agree on the order of values. Checks report through a returned
 * string that is empty on success, and reading stops at the first bad line.
 */
#include "app/Recording.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/LineFile.h"
#include "gameplay/LevelEventLog.h"

namespace app {

namespace {

// A whole mode's run at 60 frames a second stays far below this; a line is a path or a frame.
constexpr std::size_t kMaxRecordingBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxRecordingLine = 4096;
constexpr std::size_t kMaxEchoed = 60;

// Splits at every single space and keeps empty words, so a doubled or trailing space raises the
// word count and the callers' size checks refuse the line. An empty string gives one empty word.
// The views point into `s`, which must outlive them.
std::vector<std::string_view> words_of(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at <= s.size()) {
        const std::size_t end = std::min(s.find(' ', at), s.size());
        out.push_back(s.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::string echo(std::string_view s) {
    std::string out(s.substr(0, kMaxEchoed));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return "\"" + out + (s.size() > kMaxEchoed ? "...\"" : "\"");
}

// The end pointer must reach the end of the word, or "12x" would pass as 12. `out` may already be
// changed when this returns false.
bool whole_number(std::string_view w, long long lo, long long hi, long long& out) {
    const auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size() && out >= lo && out <= hi;
}

// A number in lo .. hi; "" or what is wrong with it.
std::string number(std::string_view w, const char* name, double lo, double hi, double& out) {
    const auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size() || w.empty())
        return std::string(name) + " " + echo(w) + " is not a number";
    char range[64];
    std::snprintf(range, sizeof range, "%g .. %g", lo, hi);
    // from_chars accepts "nan" and "inf". NaN compares false with both bounds, so the range test
    // below would let it through without this check.
    if (!std::isfinite(out)) return std::string(name) + " " + echo(w) + " is not a finite number";
    if (out < lo || out > hi) return std::string(name) + " " + echo(w) + " is outside " + range;
    return "";
}

// Word 0 is the "F", so nine values make ten words. Only the first fault is reported, and `s` may
// be half filled then; read_recording drops it in that case.
std::string read_frame(const std::vector<std::string_view>& w, RecordingStep& s) {
    if (w.size() != 10) return "a frame has 9 values, not " + std::to_string(w.size() - 1);
    struct Axis {
        const char* name;
        double lo, hi;
        float* to;
    };
    const Axis axes[] = {{"throttle", 0, 1, &s.vehicle.throttle}, {"brake", 0, 1, &s.vehicle.brake},
                         {"steer", -1, 1, &s.vehicle.steer},      {"lift", -1, 1, &s.vehicle.lift},
                         {"forward", -1, 1, &s.walk.forward},     {"turn", -1, 1, &s.walk.turn}};
    // The word each entry of `axes` is read from, in the same order. Words 5 and 6 are skipped
    // because they are the handbrake and horn flags, read as whole numbers below.
    const int at[] = {2, 3, 4, 7, 8, 9};
    std::string why = number(w[1], "the frame time", 1e-6, 1, s.dt);
    for (int i = 0; i < 6 && why.empty(); ++i) {
        double v = 0;
        why = number(w[at[i]], axes[i].name, axes[i].lo, axes[i].hi, v);
        *axes[i].to = static_cast<float>(v);
    }
    long long handbrake = 0, horn = 0;
    if (why.empty() && !whole_number(w[5], 0, 1, handbrake))
        why = "handbrake " + echo(w[5]) + " is not 0 or 1";
    if (why.empty() && !whole_number(w[6], 0, 1, horn)) why = "horn " + echo(w[6]) + " is not 0 or 1";
    s.vehicle.handbrake = handbrake != 0;
    s.vehicle.horn = horn != 0;
    return why;
}

}  // namespace

// 17 significant digits bring a double back exactly and 9 a float, so a replay gets the very
// values that were recorded.
std::string frame_line(double dt, const vehicle_kit::VehicleInput& v, const vehicle_kit::WalkInput& w) {
    char b[256];
    std::snprintf(b, sizeof b, "F %.17g %.9g %.9g %.9g %d %d %.9g %.9g %.9g", dt, v.throttle, v.brake,
                  v.steer, v.handbrake ? 1 : 0, v.horn ? 1 : 0, v.lift, w.forward, w.turn);
    return b;
}

// Goes through the LevelStarted_ events in order and returns "" when they fit the header. With no
// such event there is nothing to compare, and the result is "" too.
std::string played_other_level(const Recording& recording, const std::vector<std::string>& events) {
    const std::string started = "LevelStarted_";
    const std::string mode = LevelEventLog::mode_name(recording.mode);
    const std::string expected = started + mode + "_Level_";
    // Career levels may come first: the way to a mode whose lock asks for one (with no video).
    const std::string on_the_way = started + LevelEventLog::mode_name(1) + "_Level_";
    // Only for events that begin with `started`, since substr cuts that prefix off unchecked.
    const auto mismatch = [&](const std::string& e) {
        return "the header says mode " + std::to_string(recording.mode) + " (" + mode +
               "), the replay played " + echo(e.substr(started.size()));
    };
    std::string last, first_other;
    for (const std::string& e : events) {
        if (e.rfind(started, 0) != 0) continue;
        if (e.rfind(expected, 0) == 0) {
            last = e.substr(expected.size());
            continue;
        }
        // Career levels are accepted only before the first level of the recorded mode. With mode
        // 4, career then mode 4 passes, but a career level after mode 4 is a mismatch, as is a
        // level of a third mode at any point.
        if (!last.empty() || e.rfind(on_the_way, 0) != 0) return mismatch(e);
        if (first_other.empty()) first_other = e;
    }
    // Career levels alone never reached the recorded mode, so the first of them is reported.
    if (last.empty() && !first_other.empty()) return mismatch(first_other);
    // The header counts levels from 0 and the events from 1: level 4 in the header needs a last
    // event ending in "5". Without level_set the level is not compared.
    if (recording.level_set && !last.empty() && last != std::to_string(recording.level + 1))
        return "the header says the run went up to level " + std::to_string(recording.level + 1) +
               ", the replay ended on level " + echo(last);
    return "";
}

// Clears `out` first and fills it as it goes, so after a failure it may hold the part before the
// bad line and should not be replayed.
std::string read_recording(const std::string& path, Recording& out) {
    out = Recording{};
    std::vector<std::string> lines;
    std::string why;
    if (!read_lines(path, kMaxRecordingBytes, kMaxRecordingLine, lines, why)) return why;
    if (lines.empty() || lines[0] != kRecordingHeader) return "not a recording";
    const auto at = [](std::size_t i) { return "line " + std::to_string(i + 1) + ": "; };
    long long v = 0, level_set = 0;
    std::vector<std::string_view> w;
    // Guards the fixed indexes 1 to 3 below.
    if (lines.size() < 4) return "a header cut short";
    w = words_of(lines[1]);
    if (w.size() != 2 || w[0] != "seed" || !whole_number(w[1], 0, UINT32_MAX, v))
        return at(1) + "expected \"seed SEED\" (0 .. 4294967295)";
    out.seed = static_cast<std::uint32_t>(v);
    w = words_of(lines[2]);
    if (w.size() != 2 || w[0] != "mode" || !whole_number(w[1], 1, 6, v))
        return at(2) + "expected \"mode MODE\" (1 .. 6)";
    out.mode = static_cast<int>(v);
    w = words_of(lines[3]);
    if (w.size() != 3 || w[0] != "level" || !whole_number(w[1], 0, 999, v) ||
        !whole_number(w[2], 0, 1, level_set))
        return at(3) + "expected \"level LEVEL LEVEL_SET\" (0 .. 999, 0 or 1)";
    out.level = static_cast<int>(v);
    out.level_set = level_set != 0;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Blank lines are skipped but still counted, so the numbers in messages and in `s.line`
        // match the file.
        if (line.empty()) continue;
        // A filled end_hash marks the recording as finished, which also refuses a second H line.
        if (!out.end_hash.empty()) return at(i) + "a record after the end state (H line)";
        RecordingStep s;
        s.line = static_cast<int>(i + 1);
        if (line.rfind("T ", 0) == 0) {
            // The name is the whole rest of the line, so it may contain spaces.
            s.tap = line.substr(2);
            if (s.tap.empty()) return at(i) + "a tap names no button";
            out.steps.push_back(std::move(s));
        } else if (line == "A close" || line == "A consent") {
            s.ad_tap = line.substr(2);
            out.steps.push_back(std::move(s));
        } else if (line.rfind("F ", 0) == 0) {
            why = read_frame(words_of(line), s);
            if (!why.empty()) return at(i) + why;
            out.steps.push_back(std::move(s));
        } else if (line.rfind("H ", 0) == 0) {
            out.end_hash = line.substr(2);
            // Exactly 16 digits, lower case only; an empty hash fails here as well.
            if (out.end_hash.size() != 16 ||
                out.end_hash.find_first_not_of("0123456789abcdef") != std::string::npos)
                return at(i) + "the end state " + echo(out.end_hash) + " is not 16 hex digits";
        } else {
            return at(i) + "cannot read " + echo(line);
        }
    }
    // A recording cut off before its last line is refused here, even when each step in it was
    // readable.
    if (out.end_hash.empty()) return "the recording has no end state (H line)";
    return "";
}

}  // namespace app

#pragma once
// A recording of the built-in player's run, as `autoplay --record` writes it and `--replay` reads
// it back. Text, one record a line, after a header:
//   herdhauler recording 1
//   seed SEED
//   mode MODE                (1 .. 6)
//   level LEVEL LEVEL_SET    (LEVEL 0-based; LEVEL_SET 1 when the run went up to that level)
// then "T PATH" a tap before the next frame, "A close" a tap on the full-screen ad's close button
// and "A consent" on the consent form's Consent (also before the next frame), "F DT THROTTLE BRAKE STEER
// HANDBRAKE HORN LIFT FORWARD TURN" a frame's input, and last "H HASH" the state the run ended in. A
// recording is untrusted input: a size and line cap, and every value within what an input device gives (no
// NaN, no infinity, throttle 0..1, steer -1..1, buttons 0 or 1).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vehicle_kit/VehicleInput.h"

namespace app {

constexpr const char* kRecordingHeader = "herdhauler recording 1";

struct RecordingStep {
    int line = 0;        // in the file, for messages
    std::string tap;     // the button's path; empty for a frame
    std::string ad_tap;  // "close" or "consent": a tap on the ads' layers
    double dt = 0;
    vehicle_kit::VehicleInput vehicle;
    vehicle_kit::WalkInput walk;
};

struct Recording {
    std::uint32_t seed = 0;
    int mode = 1;
    int level = 0;
    bool level_set = false;
    std::vector<RecordingStep> steps;
    std::string end_hash;  // 16 hex digits
};

// Reads and checks the whole recording. "" or the reason: "not a recording", "line 2: expected
// \"seed SEED\"", "line 9: throttle 1e+38 is outside 0 .. 1", "no end state (H line)".
std::string read_recording(const std::string& path, Recording& out);

// "" when the levels a replay started (the game's "LevelStarted_MODE_Level_N" analytics events,
// in order) are of the recording's mode (after career levels played first on the way to a mode
// whose lock asks for them) and, when it went up to a level, end on that level; else what was
// played instead of what the header says.
std::string played_other_level(const Recording& recording, const std::vector<std::string>& events);

// One frame's record line ("F ..."), as the reader reads it back.
std::string frame_line(double dt, const vehicle_kit::VehicleInput& v, const vehicle_kit::WalkInput& w);

}  // namespace app

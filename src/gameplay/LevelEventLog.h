#pragma once
// Sends the level events of the event log for the level being played: the gameplay controller's
// start, failure and completion hooks call these. Events name the play mode ("Career", "Ship",
// "Story", ...) and the 1-based level number of that mode.

#include <string>

#include "platform/engine/Component.h"

class LevelEventLog : public engine::Component {
public:
    void LevelStarted();
    void LevelFailed();
    void LevelCompleted();

    // The event name of a play mode; "Mode<n>" for numbers without a name.
    static std::string mode_name(int play_mode);
    // The 1-based level number of the play mode's current level.
    static int level_number(int play_mode);
};

#pragma once
// The ad layer's event log: every report goes to analytics as a named event without parameters
// and is mirrored as a debug line "Zento >> ..." (silent while the ad manager's Logs is set).
// Keeps no state; safe on whatever thread its caller runs.

#include <string_view>

#include "ads/AdmobEvents.h"

class Admob_LogHelper {
public:
    // Reports the value's event; values without an event (and values outside the enumeration)
    // report nothing.
    static void LogSender(AdmobEvents Log);
    // Debug line first, then the event, named exactly `log`.
    static void LogGAEvent(std::string_view log);

    // Level events "LevelStarted_<mode>_Level_<n>", "LevelFail_<mode>_Level_<n>" and
    // "LevelComplete_<mode>_Level_<n>". The fail debug line reads "..._Level_Number_<n>".
    static void MissionOrLevelStartedEventLog(std::string_view GameMode, int LevelNumber);
    static void MissionOrLevelFailEventLog(std::string_view GameMode, int LevelNumber);
    static void MissionOrLevelCompletedEventLog(std::string_view GameMode, int LevelNumber);
};

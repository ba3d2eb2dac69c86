/*
 * Turns a level's start, failure and completion into event log calls. Each hook reads the play
 * mode once and derives both the name and the level number from it, so the two agree.
 */
#include "gameplay/LevelEventLog.h"

#include "ads/Admob_LogHelper.h"
#include "progress/SaveData.h"

std::string LevelEventLog::mode_name(int play_mode) {
    switch (play_mode) {
        case 1:
            return "Career";
        case 2:
            return "FreeMode";
        case 3:
            return "FreeRoam";
        case 4:
            return "OpenDrive";
        case 5:
            return "Ship";
        case 6:
            return "Story";
        default:
            return "Mode" + std::to_string(play_mode);
    }
}

// Stored indices are 0-based, so CurrentLevelShip 4 is logged as 5. Modes other than 5 and 6 share
// the career index. The hooks must run before NextBtn changes that index.
int LevelEventLog::level_number(int play_mode) {
    const SaveData& save = SaveData::Instance();
    if (play_mode == 5) return save.CurrentLevelShip + 1;
    if (play_mode == 6) return save.CurrentLevelHeleped + 1;
    return save.CurrentLevel + 1;
}

void LevelEventLog::LevelStarted() {
    const int mode = SaveData::Instance().ModeID();
    Admob_LogHelper::MissionOrLevelStartedEventLog(mode_name(mode), level_number(mode));
}

void LevelEventLog::LevelFailed() {
    const int mode = SaveData::Instance().ModeID();
    Admob_LogHelper::MissionOrLevelFailEventLog(mode_name(mode), level_number(mode));
}

void LevelEventLog::LevelCompleted() {
    const int mode = SaveData::Instance().ModeID();
    Admob_LogHelper::MissionOrLevelCompletedEventLog(mode_name(mode), level_number(mode));
}

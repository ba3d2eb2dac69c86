/*
 * Shows the career level panel for mode 6, and stores a picked story level's index in
 * CurrentLevelHeleped.
 */
#include "selection/LevelSelections.h"

#include "platform/engine/Prefs.h"
#include "progress/ProgressKeys.h"
#include "progress/SaveData.h"

void LevelSelections::open_story_mode() {
    hide_mode_and_level_panels();
    set_active_required(&LevelSelections::LevelSelection, true);
    // The preference becomes 5 although the tapped mode, kept in ModeID, is 6.
    engine::Prefs::set_int(progress_keys::kMode, 5);
}

void LevelSelections::PlayLevelStory(int level) {
    start_level(SaveData::Instance().CurrentLevelHeleped, level);
}

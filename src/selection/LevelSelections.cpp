#include "selection/LevelSelections.h"

#include "platform/engine/Prefs.h"
#include "progress/ProgressKeys.h"
#include "progress/SaveData.h"
#include "progress/SceneRefs.h"

void LevelSelections::open_story_mode() {
    hide_mode_and_level_panels();
    set_active_required(LevelSelection, true, *this, "LevelSelection");
    engine::Prefs::set_int(progress_keys::kMode, 5);
}

void LevelSelections::PlayLevelStory(int level) {
    start_level(SaveData::Instance().CurrentLevelHeleped, level);
}

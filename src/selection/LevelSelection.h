#pragma once
// An older selection screen: level buttons only store the level index, single-level modes show
// the loading overlay without an interstitial, mode 6 opens nothing, no analytics.

#include "selection/LevelSelectionScreen.h"

class LevelSelection : public LevelSelectionScreen {
public:
    // Set before the screen's first frame.
    static inline engine::Ref<LevelSelection> instance;

    int ModeID = 0;                                     // the mode last tapped
    engine::Ref<engine::SceneObject> LevelsPanelStory;  // carried for the scene; never filled
    engine::Ref<engine::SceneObject> LevelSelections;   // the career level panel

    void PlayLevelStory(int level);

    void on_start() override;

protected:
    engine::Ref<engine::SceneObject>& career_panel() override { return LevelSelections; }
    int& selected_mode() override { return ModeID; }
    void open_story_mode() override {}
};

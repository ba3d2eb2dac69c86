#pragma once
// An older selection screen: as LevelSelection, except that mode 6 opens the career level panel
// and sets the gameplay mode to ship mode.

#include "selection/LevelSelectionScreen.h"

class LevelSelections : public LevelSelectionScreen {
public:
    // Set when the screen is created.
    static inline engine::Ref<LevelSelections> instance;

    int ModeID = 0;                                     // the mode last tapped
    engine::Ref<engine::SceneObject> LevelsPanelStory;  // carried for the scene; never filled
    engine::Ref<engine::SceneObject> LevelSelection;    // the career level panel

    void PlayLevelStory(int level);

    void on_create() override { instance = this; }

protected:
    engine::Ref<engine::SceneObject>& career_panel() override { return LevelSelection; }
    int& selected_mode() override { return ModeID; }
    void open_story_mode() override;
};

#pragma once
// The mode and level selection screen the game uses. Its selected mode outlives the screen:
// the gameplay scene reads Level_Selections::ModeID after this scene is gone.

#include "selection/LevelSelectionScreen.h"

class Level_Selections : public LevelSelectionScreen {
public:
    // The screen created last in this run; empty once its scene is gone.
    static inline engine::Ref<Level_Selections> instance;
    // The mode last tapped on the screen created last (0 until a tap). Process-wide so that it
    // stays readable after the selection scene is unloaded.
    static inline int ModeID = 0;

    engine::Ref<engine::SceneObject> LoadingScreen1;        // the back button's loading overlay
    engine::Ref<engine::SceneObject> LevelsPanelHeleped;    // parent of the story level buttons
    engine::Ref<engine::SceneObject> LevelSelection;        // the career level panel
    engine::Ref<engine::SceneObject> LevelSelectionHelped;  // the story level panel

    void PlayLevelHeleped(int level);
    void BackBtn();
    // Shows an interstitial when an ad manager is present and loads the next one 0.5 s later.
    void Show_Interstitial();
    void Load_Interstitial();

    void on_create() override;

protected:
    engine::Ref<engine::SceneObject>& career_panel() override { return LevelSelection; }
    int& selected_mode() override { return ModeID; }
    void open_story_mode() override;
    void start_first_level() override { PlayLevel(0); }
    void start_level(int& slot, int level) override;
    engine::Ref<engine::SceneObject>* story_buttons_panel() override { return &LevelsPanelHeleped; }
    void play_story_level(int level) override { PlayLevelHeleped(level); }
    void report(const std::string& event) override;
};

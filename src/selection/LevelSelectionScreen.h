#pragma once
// The mode and level selection screen: six mode buttons, the career, ship and story level
// panels with their locks, and the start of a level. Level_Selections is the screen the game
// uses; LevelSelection and LevelSelections are older screens that work the same way. This base
// holds what the three share; each screen supplies its career level panel, what mode 6 opens and
// how a level button starts its level.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "progress/Scenes.h"

class LevelSelectionScreen : public engine::Component {
public:
    using ButtonList = std::vector<engine::Ref<engine::Button>>;

    Scenes PreviousScene = Scenes::Splash;  // carried for the scene
    Scenes NextScene = Scenes::Splash;      // carried for the scene
    // True: a level is open when below the mode's unlock counter and PlayableLevels.
    // False: career and ship levels below PlayableLevels are open.
    bool Locked = false;
    int PlayableLevels = 6;
    engine::Ref<engine::SceneObject> LoadingScreen;  // loads the next scene when a level starts
    engine::Ref<engine::SceneObject> LevelsPanel;    // parents of the career and ship level buttons
    engine::Ref<engine::SceneObject> LevelsPanelShip;
    engine::Ref<engine::SceneObject> ModeSelection;       // the mode panel
    engine::Ref<engine::SceneObject> LevelSelectionShip;  // the ship level panel
    engine::Ref<engine::SceneObject> mode3Locked;         // lock overlays of the mode 3 and 4 buttons
    engine::Ref<engine::SceneObject> mode4locked;
    // Filled when the screen starts, sorted by the number each button's object is named by; a
    // button's position is the level index it plays.
    ButtonList LevelButtons;
    ButtonList LevelButtonsShip;
    ButtonList LevelButtonsStory;

    // A mode button (1 to 6): records the mode, then opens its level panel or starts its level.
    void playMode(int modeID);
    void PlayLevel(int level);
    void PlayLevelShip(int level);
    // Opens mode 3 or 4 for good; other numbers do nothing.
    void unlockMode(int modeNumber);
    void playSound();
    // Shows the mode 3 and 4 lock overlays unless their modes are open.
    void checkMode();
    // Mode panel on, career panel off, level buttons locked or opened.
    void LevelsInit();

    void on_start() override;

protected:
    // The career level panel: a registered field of the screen, which names it in messages.
    virtual engine::Ref<engine::SceneObject>& career_panel() = 0;
    // Where the screen keeps the mode last tapped.
    virtual int& selected_mode() = 0;
    // Mode 6.
    virtual void open_story_mode() = 0;
    // Modes 2, 3 and 4 once the mode panel is hidden.
    virtual void start_first_level();
    // A level button: by default only stores the level index in `slot`.
    virtual void start_level(int& slot, int level) { slot = level; }
    // The parent of the story level buttons to fill at start (none by default) and their handler.
    virtual engine::Ref<engine::SceneObject>* story_buttons_panel() { return nullptr; }
    virtual void play_story_level(int level) {}
    // Analytics of the screen (none by default).
    virtual void report(const std::string& event) {}

    // Hides the mode panel and the career and ship level panels.
    void hide_mode_and_level_panels();

private:
    void fill_buttons(const engine::Ref<engine::SceneObject>& panel, ButtonList& buttons,
                      void (LevelSelectionScreen::*play)(int));
    // Modes 1 and 5: the career or the ship level panel instead of the mode panel.
    void open_level_panel(int mode, bool career);
    // Modes 2, 3 and 4: "Mode" becomes `mode` and the mode's only level starts.
    void start_single_level_mode(int mode);
};

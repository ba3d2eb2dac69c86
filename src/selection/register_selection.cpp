/*
 * Describes the selection components to the engine's registry, pairing each text name with a
 * member pointer so that scene data can set fields and call methods by name. The shared screen
 * type is entered first, and the three concrete screens name it as their base and list only what
 * they add. ProgressUnlock stands apart from that family. Renaming a C++ member leaves its text
 * name unaffected, but changing a text name breaks scenes wired to it.
 */
#include "selection/register_selection.h"

#include "platform/engine/Registry.h"
#include "selection/LevelSelection.h"
#include "selection/LevelSelections.h"
#include "selection/Level_Selections.h"
#include "selection/ProgressUnlock.h"

void register_selection_types(engine::Registry& reg) {
    // What the three screens share; not placed in scenes on its own.
    reg.component<LevelSelectionScreen>("LevelSelectionScreen")
        .field("PreviousScene", &LevelSelectionScreen::PreviousScene)
        .field("NextScene", &LevelSelectionScreen::NextScene)
        .field("Locked", &LevelSelectionScreen::Locked)
        .field("PlayableLevels", &LevelSelectionScreen::PlayableLevels)
        .field("LoadingScreen", &LevelSelectionScreen::LoadingScreen)
        .field("LevelsPanel", &LevelSelectionScreen::LevelsPanel)
        .field("LevelsPanelShip", &LevelSelectionScreen::LevelsPanelShip)
        .field("ModeSelection", &LevelSelectionScreen::ModeSelection)
        .field("LevelSelectionShip", &LevelSelectionScreen::LevelSelectionShip)
        .field("mode3Locked", &LevelSelectionScreen::mode3Locked)
        .field("mode4locked", &LevelSelectionScreen::mode4locked)
        .field("LevelButtons", &LevelSelectionScreen::LevelButtons)
        .field("LevelButtonsShip", &LevelSelectionScreen::LevelButtonsShip)
        .field("LevelButtonsStory", &LevelSelectionScreen::LevelButtonsStory)
        .method("playMode", &LevelSelectionScreen::playMode)
        .method("PlayLevel", &LevelSelectionScreen::PlayLevel)
        .method("PlayLevelShip", &LevelSelectionScreen::PlayLevelShip)
        .method("unlockMode", &LevelSelectionScreen::unlockMode)
        .method("playSound", &LevelSelectionScreen::playSound)
        .method("checkMode", &LevelSelectionScreen::checkMode)
        .method("LevelsInit", &LevelSelectionScreen::LevelsInit);

    // This screen takes the mode buttons, ship panel and level buttons from its base entry. The
    // names added here are the story panels, the back overlay and the ad calls.
    reg.component<Level_Selections>("Level_Selections")
        .base<LevelSelectionScreen>()
        .field("LoadingScreen1", &Level_Selections::LoadingScreen1)
        .field("LevelsPanelHeleped", &Level_Selections::LevelsPanelHeleped)
        .field("LevelSelection", &Level_Selections::LevelSelection)
        .field("LevelSelectionHelped", &Level_Selections::LevelSelectionHelped)
        .method("PlayLevelHeleped", &Level_Selections::PlayLevelHeleped)
        .method("BackBtn", &Level_Selections::BackBtn)
        .method("Show_Interstitial", &Level_Selections::Show_Interstitial)
        .method("Load_Interstitial", &Level_Selections::Load_Interstitial);
    // ModeID is a static member here, so its address is a plain pointer and not a member pointer.
    // It is therefore entered as a global under a qualified name, while the two screens below
    // register their own ModeID as a field.
    reg.global("Level_Selections.ModeID", &Level_Selections::ModeID);

    // reached() is left out of the entry: on_start() calls it directly and scenes only wire the
    // counter, the mark and the event.
    reg.component<ProgressUnlock>("ProgressUnlock")
        .field("counterKey", &ProgressUnlock::counterKey)
        .field("reach", &ProgressUnlock::reach)
        .field("onReached", &ProgressUnlock::onReached);

    // The text "LevelSelections" below names a field of this type, and the same text is also the
    // type name of the next component.
    reg.component<LevelSelection>("LevelSelection")
        .base<LevelSelectionScreen>()
        .field("ModeID", &LevelSelection::ModeID)
        .field("LevelsPanelStory", &LevelSelection::LevelsPanelStory)
        .field("LevelSelections", &LevelSelection::LevelSelections)
        .method("PlayLevelStory", &LevelSelection::PlayLevelStory);

    // Mirrors the entry above, with the field "LevelSelection" in place of "LevelSelections".
    reg.component<LevelSelections>("LevelSelections")
        .base<LevelSelectionScreen>()
        .field("ModeID", &LevelSelections::ModeID)
        .field("LevelsPanelStory", &LevelSelections::LevelsPanelStory)
        .field("LevelSelection", &LevelSelections::LevelSelection)
        .method("PlayLevelStory", &LevelSelections::PlayLevelStory);
}

#pragma once
// The gameplay screen's panels and labels.

#include "platform/engine/UI.h"

struct Game_Dialogues {
    engine::Ref<engine::SceneObject> levelCompleteText;  // completion banner
    engine::Ref<engine::SceneObject> LevelComplete;      // completion panel
    engine::Ref<engine::SceneObject> levelFailedText;    // failure banner
    engine::Ref<engine::SceneObject> LevelFailed;        // failure panel
    engine::Ref<engine::TextLabel> levelCompleteGem;
    engine::Ref<engine::TextLabel> levelCompleteReward;  // the completed level's coin reward
    engine::Ref<engine::SceneObject> gameCompleteRewardCoinsObj;
    engine::Ref<engine::SceneObject> doubleRewardBtn;
    engine::Ref<engine::SceneObject> PauseMenu;
    engine::Ref<engine::SceneObject> LoadingScreen;  // loads the gameplay scene again when shown
    engine::Ref<engine::SceneObject> Timer;          // the countdown display
    engine::Ref<engine::TextLabel> Timer_txt;        // "MM:SS"
    engine::Ref<engine::SceneObject> objectivePanel;
    engine::Ref<engine::TextLabel> objectiveText;
    engine::Ref<engine::Image> fuelBar;  // fill 0..1 is the fuel left
};

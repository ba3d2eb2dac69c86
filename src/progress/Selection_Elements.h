#pragma once
// The vehicle selection screen's controls.

#include "platform/engine/UI.h"

struct Selection_Elements {
    engine::Ref<engine::SceneObject> LoadingScreen;  // shown when the player presses play
    engine::Ref<engine::Image> Speed_Bar;            // fills follow the vehicle's ratings / 100
    engine::Ref<engine::Image> Handling_Bar;
    engine::Ref<engine::Image> Acceleration_Bar;
    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::SceneObject> NextBtn;
    engine::Ref<engine::SceneObject> PrevBtn;
    engine::Ref<engine::Button> BuyButton;
    engine::Ref<engine::Button> buywithGems;
    engine::Ref<engine::Button> buywithWatchVideo;
    engine::Ref<engine::TextLabel> playerPrice;
    engine::Ref<engine::SceneObject> priceObject;
    engine::Ref<engine::SceneObject> customizedButton;
};

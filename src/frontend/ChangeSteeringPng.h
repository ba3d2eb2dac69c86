#pragma once
// Shows the steering-wheel picture of a car or, on a ship's screen, of a ship, when enabled.

#include <memory>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

class ChangeSteeringPng : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> CarSteeringSprite;
    std::shared_ptr<engine::Sprite> ShipSteeringSprite;
    engine::Ref<engine::Image> SteeringImage;
    bool checkSteeringForShip = false;  // this screen belongs to a ship

    void on_enable() override;
};

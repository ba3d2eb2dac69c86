#include "frontend/ChangeSteeringPng.h"

#include "platform/engine/Log.h"
#include "progress/SceneRefs.h"

void ChangeSteeringPng::on_enable() {
    engine::log_info(checkSteeringForShip ? "ChangeImageToShip" : "ChangeImageToCar");
    if (engine::Image* image = required(SteeringImage, *this, "SteeringImage"))
        image->sprite = checkSteeringForShip ? ShipSteeringSprite : CarSteeringSprite;
}

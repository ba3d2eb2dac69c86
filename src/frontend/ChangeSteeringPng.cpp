/*
 * Sets the steering image to the ship's or the car's sprite, by one flag, each time the component
 * is enabled.
 */
#include "frontend/ChangeSteeringPng.h"

#include "platform/engine/Log.h"

void ChangeSteeringPng::on_enable() {
    engine::log_info(checkSteeringForShip ? "ChangeImageToShip" : "ChangeImageToCar");
    if (engine::Image* image = required(&ChangeSteeringPng::SteeringImage))
        image->sprite = checkSteeringForShip ? ShipSteeringSprite : CarSteeringSprite;
}

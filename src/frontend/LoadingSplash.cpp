/*
 * Moves a slider forward with game time, starting from 0, and does nothing else.
 */
#include "frontend/LoadingSplash.h"

#include "platform/engine/Engine.h"

namespace {
// At this rate a value of 1 is reached after about 6.7 s.
constexpr double kSplashRate = 0.15;  // slider value per second
}

void LoadingSplash::on_start() {
    if (engine::Slider* bar = required_once(&LoadingSplash::loadingImage)) bar->set_value(0);
}

void LoadingSplash::on_update() {
    if (engine::Slider* bar = required_once(&LoadingSplash::loadingImage))
        bar->set_value(static_cast<float>(bar->value() + engine::delta_time() * kSplashRate));
}

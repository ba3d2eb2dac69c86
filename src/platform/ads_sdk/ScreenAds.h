#pragma once
// What the ad networks show now, as the screen's one layout (engine/UiLayout.h) takes it: the
// visible, loaded banners, the consent form and the full-screen ad, each with what a tap on it
// does.

#include "platform/engine/UiLayout.h"

namespace platform::ads {

engine::ScreenAds screen_ads();

// The screen laid out as it is now, ads included: the call every user of the layout makes.
engine::UiLayout screen_layout(const engine::Engine& engine, float width, float height);

}  // namespace platform::ads

#pragma once
// The splash's bar: a slider that grows by 0.15 per second of game time from 0 and triggers
// nothing.

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

class LoadingSplash : public engine::Component {
public:
    engine::Ref<engine::Slider> loadingImage;

    void on_start() override;
    void on_update() override;
};

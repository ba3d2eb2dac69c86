#pragma once
// The splash's timed loader: fills the image on its own object at `speed` per second of game
// time and, on the frame after it is full, loads the main menu once.

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

class Loading : public engine::Component {
public:
    engine::Ref<engine::RectLayout> rectComponent;  // the layout rectangle of its own object
    engine::Ref<engine::Image> imageComp;           // the image on its own object: the bar
    float speed = 0.1f;                             // fill per second (10 s to full)
    bool nextScene = false;                         // the main menu load has been requested

    void on_start() override;
    void on_update() override;
};

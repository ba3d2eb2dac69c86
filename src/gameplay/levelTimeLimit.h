#pragma once
// On a level's task object: when the task starts (the player has got into the truck) the
// level's countdown starts again from `seconds`, on screen when `shown`. A level without a
// countdown sets a limit no trip comes near and keeps the timer hidden.

#include "platform/engine/Component.h"

class levelTimeLimit : public engine::Component {
public:
    int seconds = 299;
    bool shown = true;

    void on_enable() override;
};

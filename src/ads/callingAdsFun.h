#pragma once
// A panel that asks for an interstitial each time it is shown and loads the next one: 0.5 s
// after showing and again when hidden.

#include "platform/engine/Component.h"

class callingAdsFun : public engine::Component {
public:
    void on_enable() override;
    void on_disable() override;
    void Load_Interstitial();
};

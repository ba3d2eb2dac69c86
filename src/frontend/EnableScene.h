#pragma once
// Switches a list of scene objects on, in list order, before its first frame.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

class EnableScene : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> EnableObjects;

    void on_start() override {
        for (const auto& o : EnableObjects) engine::set_active(o, true);
    }
};

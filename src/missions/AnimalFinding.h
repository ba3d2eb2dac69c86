#pragma once
// On a level's elephant set-up: hands its elephant group to the live truck's Mode5Controll.

#include "platform/engine/Component.h"

class AnimalFinding : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Elephant;
    void on_start() override;
};

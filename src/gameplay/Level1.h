#pragma once
// Two small level scripts: one that shows its first trigger and targets the route line, and a
// two-stage unloading.

#include "platform/engine/Component.h"

class Level1 : public engine::Component {
public:
    static inline engine::Ref<Level1> instance;
    engine::Ref<engine::SceneObject> mapPoint1, trigger1, trigger2, fadingScreen;
    engine::Ref<engine::SceneObject> Player;  // the driven vehicle
    int taskNumber = 0;                       // not read
    bool oneTime = false;                     // not read

    void on_start() override;
};

class Level7 : public engine::Component {
public:
    static inline engine::Ref<Level7> instance;
    engine::Ref<engine::SceneObject> Truck1;  // the driven vehicle
    engine::Ref<engine::SceneObject> point2, point1, Unload1, Unload2;

    void on_start() override;
    // Hides the first stage, then 2 s later shows the second.
    void SetUnloadAnimal();

private:
    engine::Sequence second_stage();
};

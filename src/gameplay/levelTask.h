#pragma once
// The career transport mission with a meeting point: meeting point, farm, loading, destination,
// unloading. Each step runs once, in order, guarded by `oneTime`.

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"

class levelTask : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    static inline engine::Ref<levelTask> instance;

    ObjectRef mapPoint1;       // first route-line target
    ObjectRef point1_Objects;  // props at the meeting point
    ObjectRef point2_Objects;  // props shown at the destination on completion
    int taskNumber = 0;        // steps done; not read
    bool oneTime = false;
    ObjectRef trigger1, trigger2, trigger3;  // meeting point, farm, destination
    engine::Ref<engine::Animator> Dad, Son;  // bool "walk"; Son may be unset
    ObjectRef carController;                 // driving controls, hidden while animals board
    ObjectRef loadAnimalInTruck;
    ObjectRef fadingScreen;
    ObjectRef unloadScene;
    bool level3 = false;  // no cargo model after the meeting point
    int animalNo = 0;     // cargo model shown after loading

    void on_create() override;
    void on_destroy() override;
    void startWalking();
    void taskCompleted();
    void screenFade();
    void loadAnimal();
    void animalLoaded();
    void levelCompleted2();
    void levelCompleted();
};

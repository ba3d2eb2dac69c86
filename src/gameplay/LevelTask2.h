#pragma once
// The transport mission without a meeting point: farm, loading, destination, unloading.

#include "platform/engine/Component.h"

class LevelTask2 : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    static inline engine::Ref<LevelTask2> instance;

    ObjectRef mapPoint1;
    int taskNumber = 0;
    bool oneTime = false;
    ObjectRef trigger1;  // the farm
    ObjectRef trigger2;  // the destination
    ObjectRef carController;
    ObjectRef loadAnimalInTruck;
    ObjectRef fadingScreen;
    ObjectRef unloadScene;
    int AnimalNo = 0;

    void on_create() override;
    void on_destroy() override;
    void taskCompleted();
    void screenFade();
    void loadAnimal();
    void animalLoaded();
    void levelCompleted();
    void levelCompleted2();
};

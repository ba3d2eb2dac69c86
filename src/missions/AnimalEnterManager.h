#pragma once
// A loading or unloading set piece: when enabled it shows the live truck's model, and one or two
// animals walk in (or out), then stop; the closing fade and the particles follow.
//   loading:   1.3 s first animal walks, 1.9 s the second; 6.3 s first stops, 6.9 s the second
//   unloading: 1.3 s first animal walks, 1.6 s the second; stops as above
// With one animal the closing fade and particles come at 6.3 s. Enabling again starts over.

#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"

class AnimalEnterManager : public engine::Component {
public:
    engine::Ref<engine::Animator> Animal;   // bool "walk"
    engine::Ref<engine::Animator> Animal2;  // may be unset: a set piece with one animal
    engine::Ref<engine::SceneObject> driverPlant;
    engine::Ref<engine::SceneObject> fadingWhenAnimalLoaded;
    engine::Ref<engine::SceneObject> taskCompleteParticles;
    engine::Ref<engine::SceneObject> fadedWhenAnimalUnloaded;
    std::vector<engine::Ref<engine::SceneObject>> allTrucks;  // by the live truck's truckID id
    bool unload = false;

    void on_enable() override;
    void enterAnimal();
    void exitAnimal();
    void animalStop();
    // Shows the driver figure (called by the scene).
    void activeDriver();

private:
    engine::Sequence delayToload();
    engine::Sequence delayToUnload();
    engine::Sequence delayOn2ndAnimalEnter();
    engine::Sequence delayOnExit();
    engine::Sequence delayOn2ndAnimalStop();
    void set_walk(engine::Ref<engine::Animator> AnimalEnterManager::*animal, bool walk);
    void close();
    void show_truck();
};

#pragma once
// On the player's truck: the cargo models inside its bed (at most one shown at a time) and, per
// career level, where the truck stands after the animals have boarded.

#include <vector>

#include "platform/engine/Component.h"

class truckObjects : public engine::Component {
public:
    // The live truck's; set when created.
    static inline engine::Ref<truckObjects> instance;

    // Cargo models; entry 10 is the cargo of the free-mode animal mission.
    std::vector<engine::Ref<engine::SceneObject>> allObjects;
    engine::Ref<engine::SceneObject> positionAfterLoad;   // not read
    engine::Ref<engine::SceneObject> positionAfterLoad2;  // not read
    // One per career level, by SaveData::CurrentLevel: where the truck stands after loading.
    std::vector<engine::Ref<engine::SceneObject>> allPositions;

    void on_create() override;
    void on_start() override;
    void on_destroy() override;
    // Drag back to 0.1 and the truck at its after-loading spot for the current career level.
    void startAfterLoad();
};

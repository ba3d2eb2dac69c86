#pragma once
// A helicopter mission, run from the trigger contacts of the object that carries it:
//   "JoinAnimal"  the dummy helicopter gives way to the real one at its pose, the load hangs
//                 from it by its joint, the pick-up effect plays for 3 s, and the destination
//                 volume of the current career level is shown;
//   "Final"       the level-complete text, and 1 s later the mission's own level-complete panel.
// Every contact runs its steps again. HeliCopterControl1 also handles checkpoints.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/physics/Physics.h"

class HeliCopterControl : public engine::Component {
public:
    engine::Ref<engine::SceneObject> LevelComplete;
    engine::Ref<engine::SceneObject> LevelCompletetxt;
    engine::Ref<engine::SceneObject> DummyHali;
    engine::Ref<engine::SceneObject> Hali;
    engine::Ref<physics::PhysicsBody> HaliRigedBody;
    engine::Ref<engine::SceneObject> ConfigCube;  // the load, with the joint that ties it on
    engine::Ref<engine::SceneObject> HaliPartical;
    std::vector<engine::Ref<engine::SceneObject>> FinnalTriggers;  // one per level

    void on_trigger_enter(engine::SceneObject& other) override;

protected:
    void pick_up();
    void arrive();

private:
    engine::Sequence delay1();
    engine::Sequence delay();
    void hang_load();
    engine::Sequence rejoin(engine::Ref<physics::Joint> joint);
};

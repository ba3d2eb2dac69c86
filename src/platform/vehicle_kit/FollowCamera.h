#pragma once
// The chase camera and the rig that carries it.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Registry;
}

namespace vehicle_kit {

// Follows behind and above its target (none: the vehicle in play), smoothed by `damping`, and
// never passes through the ground: it stays in front of static geometry between it and the
// target and at least `ground_clearance` above the ground below it. Holds at time scale 0.
class FollowCamera : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    float distance = 8;        // metres behind
    float height = 3;          // metres above
    float look_height = 1.2f;  // the point looked at, above the target
    float damping = 4;         // 1/s: higher follows more tightly
    float ground_clearance = 0.5f;

    // Jumps to the resting place behind the target (after a switch of vehicle or a respawn).
    void snap() { snap_ = true; }
    engine::SceneObject* followed() const;
    void on_enable() override { snap_ = true; }
    void on_late_update() override;

private:
    bool snap_ = true;
    float heading_ = 0;  // radians about +y
};

// A camera rig object (cameras, the follow camera) that gameplay switches on and off.
class CameraRig : public engine::Component {
public:
    void switch_on();
    void switch_off();
};

void register_camera_types(engine::Registry& reg);

}  // namespace vehicle_kit

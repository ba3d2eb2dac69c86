#pragma once
// The chase camera and the rig that carries it.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Registry;
}

namespace vehicle_kit {

// The extent of a vehicle in its own axes (x right, y up, z ahead, from its origin): the solid
// boxes of its own body. False, with nothing written, when it has none.
bool vehicle_bounds(const engine::SceneObject& vehicle, engine::Vec3& lo, engine::Vec3& hi);

// Follows behind and above its target (none: the vehicle in play) and keeps the road ahead in
// view. Where it sits comes from the vehicle's size (its box colliders): at least `distance`
// behind and `height` above, further and higher for a long or tall vehicle, looking at a point
// above the roof that runs ahead of the vehicle as it gains speed. It turns with the vehicle's
// heading at `damping` and leads by the vehicle's turn rate, so in a steady turn the vehicle keeps
// to the screen's centre line instead of showing side-on. It never enters static geometry: a
// sphere of `radius` swept from the vehicle to the camera stops it at the first wall, tree or hill
// in between (other vehicles may pass), and it stays `ground_clearance` above the ground. Holds at
// time scale 0.
class FollowCamera : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    float distance = 8;        // metres behind, at least
    float height = 3;          // metres above the vehicle's origin, at least
    float look_height = 1.2f;  // the point looked at, above the vehicle's origin, at least
    float damping = 6;         // 1/s: higher follows the heading more tightly
    float look_ahead = 0.5f;   // seconds of forward speed the look point runs ahead
    float radius = 0.5f;       // of the sphere kept clear of geometry round the camera
    float ground_clearance = 0.5f;
    bool fit_to_vehicle = true;  // distance, height and look height grow with the vehicle's size
    // With no target and no vehicle in play, follow the walking character in play instead (off:
    // the camera holds where it is while nobody drives).
    bool follow_on_foot = false;

    // Jumps to the resting place behind the target (after a switch of vehicle or a respawn).
    void snap() { snap_ = true; }
    engine::SceneObject* followed() const;
    // Where the camera rests behind the vehicle it follows now (after the size fit).
    float resting_distance() const { return rest_distance_; }
    float resting_height() const { return rest_height_; }
    void on_enable() override { snap_ = true; }
    void on_late_update() override;

private:
    void fit(engine::SceneObject& vehicle);

    bool snap_ = true;
    float heading_ = 0;      // radians about +y
    float last_target_ = 0;  // the vehicle's heading last frame
    float turn_rate_ = 0;    // radians/s, smoothed
    float reach_ = 1;        // share of the resting distance that is clear of geometry
    float lift_ = 0;         // height above the vehicle's origin, smoothed
    float ahead_ = 0;        // metres the look point runs ahead, smoothed
    engine::Vec3 last_position_;
    engine::Ref<engine::SceneObject> fitted_;
    float rest_distance_ = 8, rest_height_ = 3, rest_look_ = 1.2f, length_ = 4.5f;
};

// A camera rig object (cameras, the follow camera) that gameplay switches on and off.
class CameraRig : public engine::Component {
public:
    void switch_on();
    void switch_off();
};

void register_camera_types(engine::Registry& reg);

}  // namespace vehicle_kit

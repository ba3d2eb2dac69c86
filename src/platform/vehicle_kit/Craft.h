#pragma once
// Controllers for the other craft of play: a boat on the water, a helicopter, and the walking
// character of the on-foot control group. Each needs a PhysicsBody (with colliders) on its
// object, reads the run's input each fixed step while enabled, and does nothing without a body.

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class Registry;
}
namespace physics {
class PhysicsBody;
}

namespace vehicle_kit {

using engine::Vec3;

// Water surface height at (x, z) and game time t. Flat water at height 0 until a sea sets one.
using WaterHeight = std::function<float(float x, float z, double t)>;
void set_water_height(WaterHeight height);
float water_height(float x, float z, double t);

class CraftController : public engine::Component {
public:
    CraftController();
    CraftController(const CraftController& other);
    ~CraftController() override;
    void on_create() override;
    void on_destroy() override;

    // Every craft created (its object has been active) and not yet destroyed, in creation order:
    // what finds the crafts in play without a walk over the whole scene.
    static const std::vector<CraftController*>& created();

protected:
    friend struct CraftStep;
    // Applied before each fixed step with the input of the step (zero while disabled).
    virtual void step(double dt, physics::PhysicsBody& body) = 0;

private:
    std::unique_ptr<struct CraftStep> step_;
};

// Thrust and rudder; floats on the water height at its float points (local), which also damp
// its motion in the water.
class BoatController : public CraftController {
public:
    float thrust = 12000;     // N at full throttle (the brake reverses at half)
    float rudder = 6000;      // N·m at full steer and 10 m/s
    float buoyancy = 2;       // lift at one metre of depth, in multiples of the boat's weight
    float water_drag = 1.5f;  // 1/s, sideways 4×
    std::vector<Vec3> float_points{{-1, 0, 2}, {1, 0, 2}, {-1, 0, -2}, {1, 0, -2}};
    float speed() const { return speed_; }  // km/h forward

protected:
    void step(double dt, physics::PhysicsBody& body) override;

private:
    float speed_ = 0;
};

// Lift from the collective (lift input), yaw from steer, pitch into forward motion from
// throttle/brake; hover assist holds the height and levels the craft when nothing is held.
class HelicopterController : public CraftController {
public:
    float max_lift = 2.0f;       // thrust at full collective, in multiples of the weight
    float yaw_rate = 60;         // degrees/s at full steer
    float max_tilt = 20;         // degrees of pitch and roll
    float forward_force = 1.2f;  // horizontal push at full tilt, in multiples of the weight
    bool hover_assist = true;
    float altitude() const { return altitude_; }

protected:
    void step(double dt, physics::PhysicsBody& body) override;

private:
    float altitude_ = 0;
};

// A capsule on the ground that walks and turns from the run's WalkInput.
class CharacterController : public CraftController {
public:
    float walk_speed = 3;    // m/s
    float turn_speed = 120;  // degrees/s
    bool grounded() const { return grounded_; }

protected:
    void step(double dt, physics::PhysicsBody& body) override;

private:
    bool grounded_ = false;
};

void register_craft_types(engine::Registry& reg);

}  // namespace vehicle_kit

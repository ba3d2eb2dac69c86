#pragma once
// A driveable vehicle on Bullet's raycast vehicle. The object needs a PhysicsBody (the chassis,
// with its colliders) and wheels: child objects with a Wheel component. The controller reads
// the run's VehicleInput each fixed step while it is enabled; `enabled` is player control, and
// a disabled controller holds the brakes and ignores input.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Registry;
}

namespace vehicle_kit {

class Wheel : public engine::Component {
public:
    float radius = 0.5f;               // metres
    float suspension_distance = 0.3f;  // rest length of the spring, metres
    float suspension_stiffness = 30;   // per kg of the chassis
    float suspension_damping = 4;
    float grip = 2.5f;  // tyre friction slip
    bool steer = false;
    bool drive = false;
    // Read-outs, updated each step.
    bool grounded() const { return grounded_; }
    float compression() const { return compression_; }  // 0 (extended) .. 1

private:
    friend class DrivingController;
    bool grounded_ = false;
    float compression_ = 0;
};

class DrivingController : public engine::Component {
public:
    DrivingController();
    DrivingController(const DrivingController& other);
    ~DrivingController() override;

    float motor_torque = 2500;  // N·m at the wheels in first gear
    float top_speed = 90;       // km/h
    std::vector<float> gear_ratios{3.2f, 2.1f, 1.5f, 1.1f, 0.85f};
    float brake_torque = 2000;  // N·m per wheel
    float handbrake_torque = 4000;
    float max_steer_angle = 35;        // degrees, at rest
    float high_speed_steer_angle = 8;  // degrees, at top speed
    float anti_roll = 8000;            // N per unit of compression difference across an axle
    float reverse_speed = 20;          // km/h: the brake drives backwards once stopped
    float idle_rpm = 800, max_rpm = 4500;

    // The controller of the vehicle in play: the first enabled one whose object is active.
    static DrivingController* in_play();
    // Every controller created (its object has been active) and not yet destroyed, enabled or
    // not, in creation order.
    static const std::vector<DrivingController*>& created();
    // The first (in scene order) controller whose object is active, enabled or not: the truck
    // waiting for its driver; nullptr with none.
    static DrivingController* first_active();

    float speed() const;                                // km/h, signed: negative when rolling backwards
    float engine_rpm() const;                           // for the engine sound and the HUD
    int gear() const { return gear_; }                  // 1-based; -1 reversing
    float steer_angle() const { return steer_angle_; }  // degrees, + right
    std::size_t wheel_count() const;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_late_update() override;
    void on_destroy() override;

private:
    struct Rig;
    friend struct Rig;
    std::unique_ptr<Rig> rig_;
    int gear_ = 1;
    float steer_angle_ = 0;
    float rpm_ = 0;
};

void register_driving_types(engine::Registry& reg);

}  // namespace vehicle_kit

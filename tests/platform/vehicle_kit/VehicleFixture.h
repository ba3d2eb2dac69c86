/*
 * Builds the scene the vehicle tests share and steps it. The factories return objects made by the
 * given engine, the truck with its body, collider, wheels and controller already attached. drive()
 * replaces the driver input for the whole process and run() advances the engine, so a test sets
 * the input first and then lets time pass.
 */
#pragma once
// A flat ground and a four-wheeled truck built in code, driven through the run's driver input.

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "platform/vehicle_kit/VehicleInput.h"
#include "support/Advance.h"

namespace vehicletest {

using namespace engine;

class ContactLog : public Component {
public:
    std::vector<std::string> seen;
    void on_trigger_enter(SceneObject& o) override { seen.push_back("enter:" + o.name()); }
    void on_trigger_exit(SceneObject& o) override { seen.push_back("exit:" + o.name()); }
};

inline SceneObject* make_ground(Engine& e) {
    SceneObject* g = e.create_object("Ground");
    // The box is 1 thick and centred at -0.5, so its top lies at y = 0.
    g->set_position({0, -0.5f, 0});
    g->add_component<physics::BoxCollider>()->size = {400, 1, 400};
    return g;
}

inline SceneObject* make_truck(Engine& e, Vec3 at = {0, 0.5f, 0}) {
    SceneObject* t = e.create_object("Truck");
    t->set_position(at);
    t->add_component<physics::PhysicsBody>()->mass = 1500;
    auto* box = t->add_component<physics::BoxCollider>();
    box->size = {2, 0.8f, 4.5f};
    box->center = {0, 0.8f, 0};
    // Forward is +z: wheels 0 and 1 sit at the front and steer, 2 and 3 at the rear and drive.
    const Vec3 spots[4] = {{-0.9f, 0, 1.5f}, {0.9f, 0, 1.5f}, {-0.9f, 0, -1.5f}, {0.9f, 0, -1.5f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = e.create_object("Wheel" + std::to_string(i), t);
        w->set_local_position(spots[i]);
        auto* wheel = w->add_component<vehicle_kit::Wheel>();
        wheel->radius = 0.45f;
        wheel->steer = i < 2;
        wheel->drive = i >= 2;
    }
    t->add_component<vehicle_kit::DrivingController>();
    return t;
}

inline void drive(float throttle, float steer = 0, float brake = 0) {
    // Fields not passed in keep their defaults, so a call also drops a horn or lift set before.
    vehicle_kit::VehicleInput in;
    in.throttle = throttle;
    in.steer = steer;
    in.brake = brake;
    vehicle_kit::driver_input().set_vehicle(in);
}

inline void run(Engine& e, double seconds) {
    testsupport::advance(e, seconds);
}

}  // namespace vehicletest

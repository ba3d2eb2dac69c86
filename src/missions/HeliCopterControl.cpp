#include "missions/HeliCopterControl.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "progress/SaveData.h"
#include "scene/MapLine.h"

namespace {
constexpr double kEffectTime = 3;    // seconds the pick-up effect plays
constexpr double kCompleteText = 1;  // seconds the text shows before the panel
}  // namespace

void HeliCopterControl::on_trigger_enter(engine::SceneObject& other) {
    if (other.compare_tag("JoinAnimal")) pick_up();
    if (other.compare_tag("Final")) arrive();
}

void HeliCopterControl::pick_up() {
    engine::SceneObject* dummy = required(&HeliCopterControl::DummyHali);
    if (dummy) dummy->set_active(false);
    if (engine::SceneObject* hali = required(&HeliCopterControl::Hali); hali && dummy) {
        hali->set_position(dummy->position());
        hali->set_rotation(dummy->rotation());
        // The body goes along at once, so the joint below is built where the helicopter now is.
        if (physics::PhysicsBody* body = HaliRigedBody.get())
            body->move_to(dummy->position(), dummy->rotation());
    }
    hang_load();
    set_active_required(&HeliCopterControl::HaliPartical, true);
    const int level = SaveData::Instance().CurrentLevel;
    if (level >= 0 && level < static_cast<int>(FinnalTriggers.size())) {
        if (engine::SceneObject* destination = FinnalTriggers[level].get()) {
            destination->set_active(true);
            // The route line leads the pilot on from the load to where it goes.
            MapLine::point_at(destination);
        } else
            engine::log_error(type_name() + ".FinnalTriggers[" + std::to_string(level) + "] is not set (\"" +
                              object().path() + "\")");
    }
    start_sequence(delay1());
}

void HeliCopterControl::hang_load() {
    engine::SceneObject* load = required(&HeliCopterControl::ConfigCube);
    physics::PhysicsBody* body = required(&HeliCopterControl::HaliRigedBody);
    if (!load || !body) return;
    auto* joint = load->get_component<physics::Joint>();
    if (!joint) {
        engine::log_error(type_name() + ": the load \"" + load->path() + "\" has no joint; it is not hung");
        return;
    }
    joint->connected_body = body;
    // A rope (a spring joint) lies slack and switched off until the pick-up ties it on; from then
    // on it pulls the load after the helicopter.
    if (dynamic_cast<physics::SpringJoint*>(joint)) {
        joint->set_enabled(true);
        return;
    }
    // A solver joint is built once for its two ends: build it again for the new one, after the
    // next physics step has put the helicopter's body where the helicopter now stands (a joint
    // built against the old pose tears the load away).
    if (joint->enabled()) {
        joint->set_enabled(false);
        start_sequence(rejoin(joint));
    }
}

engine::Sequence HeliCopterControl::rejoin(engine::Ref<physics::Joint> joint) {
    co_await engine::wait_seconds(engine::Engine::kFixedStep);
    if (physics::Joint* j = joint.get()) j->set_enabled(true);
}

void HeliCopterControl::arrive() {
    MapLine::point_at(nullptr);
    set_active_required(&HeliCopterControl::LevelCompletetxt, true);
    start_sequence(delay());
}

engine::Sequence HeliCopterControl::delay1() {
    co_await engine::wait_seconds(kEffectTime);
    set_active_required(&HeliCopterControl::HaliPartical, false);
}

engine::Sequence HeliCopterControl::delay() {
    co_await engine::wait_seconds(kCompleteText);
    set_active_required(&HeliCopterControl::LevelCompletetxt, false);
    set_active_required(&HeliCopterControl::LevelComplete, true);
}

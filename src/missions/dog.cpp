/*
 * Handles a collision with a "Camel" object by changing both sides: the dog gets the effects, a
 * halt and a push, while the camel loses its spin and sound. Each component is looked up on the
 * spot, and a missing one skips just its step.
 */
#include "missions/dog.h"

#include "platform/engine/Animator.h"
#include "platform/kits/Kits.h"
#include "platform/physics/Physics.h"

namespace {
constexpr float kPush = 1000;  // N, along the dog's right, for one physics step

void stop_spin(engine::SceneObject& camel, std::size_t child) {
    if (engine::SceneObject* c = camel.child(child))
        if (auto* spin = c->get_component<kits::ConstantSpin>()) spin->switch_off();
}
}  // namespace

void dog::on_trigger_enter(engine::SceneObject& other) {
    if (!other.compare_tag("Camel")) return;
    set_active_required(&dog::Partical, true);
    if (engine::AudioSource* source = required(&dog::audioSource)) source->play_one_shot(SheepSound);
    // Path following is stopped before the push is applied.
    if (auto* follower = object().get_component<kits::WaypointFollower>()) follower->stop();
    if (auto* body = object().get_component<physics::PhysicsBody>())
        body->add_force(object().right() * kPush, physics::ForceMode::Force);
    // Children 2 and 4 are picked by position, so the camel's child order matters.
    stop_spin(other, 2);
    if (auto* sound = other.get_component<engine::AudioSource>()) sound->set_enabled(false);
    stop_spin(other, 4);
    if (auto* animator = object().get_component<engine::Animator>()) animator->set_trigger("Hit");
}

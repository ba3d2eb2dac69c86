/*
 * Plays the kill in one call: the tiger stops following its path before its attack is triggered,
 * then the deer's death and the blood follow.
 */
#include "missions/tiger.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Log.h"
#include "platform/kits/Kits.h"

void tiger::on_trigger_enter(engine::SceneObject& other) {
    if (!other.compare_tag("Attack")) return;
    engine::log_info("Attack is Active !");
    // A missing follower or animator skips just its own step.
    if (auto* follower = object().get_component<kits::WaypointFollower>()) follower->stop();
    if (auto* animator = object().get_component<engine::Animator>()) animator->set_trigger("Attack");
    if (engine::SceneObject* deer = required(&tiger::Deer))
        if (auto* animator = deer->get_component<engine::Animator>()) animator->set_trigger("Dead");
    set_active_required(&tiger::DeerBlood, true);
}

/*
 * Blends a figure's hands onto two grip objects and turns its gaze towards a look target. The
 * Animator is fetched once at start; each IK pass then either zeroes the weights or sets weights
 * and goals from where the objects are at that moment.
 */
#include "scene/IkDriving.h"

namespace {

using engine::AvatarIKGoal;

void hand(engine::Animator& a, AvatarIKGoal goal, float weight) {
    a.set_ik_position_weight(goal, weight);
    a.set_ik_rotation_weight(goal, weight);
}

void reach(engine::Animator& a, AvatarIKGoal goal, const engine::SceneObject& grip) {
    a.set_ik_position(goal, grip.position());
    a.set_ik_rotation(goal, grip.rotation());
}

}  // namespace

void IkDriving::on_start() {
    animator = object().get_component<engine::Animator>();
}

void IkDriving::on_ik_pass(int) {
    engine::Animator* a = animator.get();
    if (!a) return;
    if (!ikActive) {
        hand(*a, AvatarIKGoal::LeftHand, 0);
        hand(*a, AvatarIKGoal::RightHand, 0);
        a->set_look_at_weight(0);
        return;
    }
    if (engine::SceneObject* look = lookObj.get()) {
        a->set_look_at_weight(1);
        a->set_look_at_position(look->position());
    }
    engine::SceneObject* right = rightHandObj.get();
    engine::SceneObject* left = leftHandObj.get();
    // Both grips are needed: with one missing neither hand is changed in this pass, while the gaze
    // set above still applies.
    if (!right || !left) return;
    hand(*a, AvatarIKGoal::LeftHand, 1);
    hand(*a, AvatarIKGoal::RightHand, 1);
    reach(*a, AvatarIKGoal::RightHand, *right);
    reach(*a, AvatarIKGoal::LeftHand, *left);
}

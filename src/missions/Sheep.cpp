/*
 * Reacts to a trigger tagged "Camel" with particles, a one-shot sound and the "Hit" animation; a
 * missing audio source or animator skips only its own step.
 */
#include "missions/Sheep.h"

#include "platform/engine/Animator.h"

void Sheep::on_trigger_enter(engine::SceneObject& other) {
    if (!other.compare_tag("Camel")) return;
    set_active_required(&Sheep::Partical, true);
    if (engine::AudioSource* source = required(&Sheep::audioSource)) source->play_one_shot(SheepSound);
    if (auto* animator = object().get_component<engine::Animator>()) animator->set_trigger("Hit");
}

#include "missions/Sheep.h"

#include "platform/engine/Animator.h"
#include "progress/SceneRefs.h"

void Sheep::on_trigger_enter(engine::SceneObject& other) {
    if (!other.compare_tag("Camel")) return;
    set_active_required(Partical, true, *this, "Partical");
    if (engine::AudioSource* source = required(audioSource, *this, "audioSource"))
        source->play_one_shot(SheepSound);
    if (auto* animator = object().get_component<engine::Animator>()) animator->set_trigger("Hit");
}

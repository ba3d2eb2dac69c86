/*
 * Each update sets the engine pitch from the revs of the controller found above this object, then
 * compares the merged horn input with the last state and acts only when it changes.
 */
#include "platform/vehicle_kit/VehicleSounds.h"

#include <algorithm>

#include "platform/engine/Registry.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "platform/vehicle_kit/VehicleInput.h"

namespace vehicle_kit {

void VehicleSounds::mute_all(bool mute) {
    for (engine::AudioSource* a : object().get_components_in_children<engine::AudioSource>(true))
        a->mute = mute;
}

void VehicleSounds::on_update() {
    const DrivingController* c = object().get_component_in_parent<DrivingController>();
    if (!c) return;
    if (engine::AudioSource* e = engine_sound.get()) {
        // The floor of 1 avoids dividing by zero when idle and maximum revs match. Idling at 1000
        // of 6000, 3500 rpm gives t = 0.5 and, by default, pitch 1.3.
        const float span = std::max(1.0f, c->max_rpm - c->idle_rpm);
        const float t = std::clamp((c->engine_rpm() - c->idle_rpm) / span, 0.0f, 1.0f);
        e->pitch = idle_pitch + (max_pitch - idle_pitch) * t;
    }
    // Leaving play or disabling the controller with the horn held counts as letting go.
    const bool held =
        c->enabled() && DrivingController::in_play() == c && InputHub::instance().vehicle().horn;
    if (held == horn_held_) return;
    horn_held_ = held;
    if (engine::AudioSource* h = horn.get()) {
        if (held && !h->is_playing()) h->play();
        // A horn that does not loop plays out to its end.
        if (!held && h->is_playing() && h->loop) h->stop();
    }
    (held ? on_horn_down : on_horn_up).invoke();
}

void register_sound_types(engine::Registry& reg) {
    reg.component<VehicleSounds>("VehicleSounds")
        .field("engine_sound", &VehicleSounds::engine_sound)
        .field("horn", &VehicleSounds::horn)
        .field("idle_pitch", &VehicleSounds::idle_pitch)
        .field("max_pitch", &VehicleSounds::max_pitch)
        .field("on_horn_down", &VehicleSounds::on_horn_down)
        .field("on_horn_up", &VehicleSounds::on_horn_up)
        .method("mute_all", &VehicleSounds::mute_all);
}

}  // namespace vehicle_kit

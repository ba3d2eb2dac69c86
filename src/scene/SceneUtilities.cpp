/*
 * Small effects for scene objects: spinning, delayed hiding or destroying, and passing colours to
 * a material. The delayed ones start a sequence when enabled or started and act once its wait
 * ends. The per-frame ones keep their state in the component between frames.
 */
#include "scene/SceneUtilities.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "vehicles/PlayerSelection.h"

namespace {

constexpr float kSpinDegreesPerSecond = 100;

}  // namespace

void Rotate::on_start() {
    angle = object().euler_angles();
}

void Rotate::on_update() {
    // The angle is accumulated here, not read back, so a turn made elsewhere is overwritten on the
    // next frame. A frame of 0.02 s adds 2 degrees.
    angle.y += static_cast<float>(engine::delta_time()) * kSpinDegreesPerSecond;
    object().set_euler_angles(angle);
}

void resetPos::on_enable() {
    const PlayerSelection* selection = PlayerSelection::instance.get();
    if (!selection || !selection->dustParticle) return;
    engine::instantiate(selection->dustParticle.get(), object().position(), engine::Quat{});
}

void resetPos::on_disable() {
    engine::Vec3 p = object().position();
    p.y = yValue;
    object().set_position(p);
}

void disableWhenActive::on_enable() {
    start_sequence(destroy_later());
}

engine::Sequence disableWhenActive::destroy_later() {
    co_await engine::wait_seconds(1);
    engine::destroy(particles.get());
}

void ParticleDeactivate::on_enable() {
    start_sequence(hide_later());
}

engine::Sequence ParticleDeactivate::hide_later() {
    co_await engine::wait_seconds(1.5);
    object().set_active(false);
}

void DestroyTime::on_start() {
    if (timeDestroy <= 0) {
        engine::destroy(&object());
        return;
    }
    start_sequence(destroy_later());
}

engine::Sequence DestroyTime::destroy_later() {
    co_await engine::wait_seconds(timeDestroy);
    engine::destroy(&object());
}

void Paricals::ParticalOn() {
    set_active_required(&Paricals::paticl, true);
}

void TGUtilsMaterialInstance::on_start() {
    if (auto* renderer = object().get_component<engine::MeshRenderer>()) {
        // Called for its effect: it gives the renderer its own material, which shared_material
        // then names, so colour changes stay with this object.
        renderer->material();
        mat = renderer->shared_material;
    } else {
        engine::log_error("TGUtilsMaterialInstance: \"" + object().path() + "\" has no MeshRenderer");
    }
    // The starting colours count as already written, so the material keeps its own until a field
    // changes.
    oldMain = MainColor;
    oldEmission = EmissionColor;
}

void TGUtilsMaterialInstance::on_update() {
    if (!mat) return;
    if (MainColor != oldMain) {
        oldMain = MainColor;
        mat->color = MainColor;
    }
    if (EmissionColor != oldEmission) {
        oldEmission = EmissionColor;
        mat->set_color("_EmissionColor", EmissionColor);
    }
}

/*
 * Builds one look at the screen: texts are read afresh each time, while the scene tree is walked
 * only once the caller's Sightings have aged half a second. That walk stores references, so a
 * marker or route that moves in between is still read at its current place. The camera found then
 * decides which glowing objects become markers. The same Sightings must be handed in from look to
 * look, since its age times the next walk.
 */
#include "app/DriverView.h"

#include "app/Driver.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"

namespace app {

namespace {

using engine::Vec3;

// The object's size in the world: its scale times its parents'.
Vec3 world_scale(const engine::SceneObject& o) {
    // Multiplies axis by axis and leaves rotation out: a child scaled 3 under a parent scaled 2
    // gives 6.
    Vec3 s = o.local_scale();
    for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) {
        const Vec3 ps = p->local_scale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

bool unlit(const engine::MeshRenderer& mesh) {
    return mesh.shared_material && mesh.shared_material->unlit;
}

}  // namespace

DriverView::DriverView(const engine::Engine& engine, const ScreenButtons& screen, Sightings& seen,
                       double since) {
    read_texts(screen);
    // One walk over what is shown, twice a second: the camera that draws the world (the active
    // one with the highest depth), the route line, and the glowing meshes.
    if ((seen.age += since) >= 0.5) {
        // Resetting also restores the huge default age, so age must be zeroed afterwards or every
        // look would walk the world again.
        seen = {};
        seen.age = 0;
        for (const engine::SceneObject* root : engine.roots())
            if (root->active_self()) find(*root, seen);
    }
    // What was remembered may be gone or switched off since the walk, so it is checked again on
    // each look. Without a live camera there are no markers, but texts and route stay.
    const engine::LineRenderer* line = seen.line.get();
    if (line && line->is_active_and_enabled() && line->positions.size() >= 2) route_ = line->positions;
    const engine::Camera* camera = seen.camera.get();
    if (!camera || !camera->is_active_and_enabled()) return;
    for (const auto& ref : seen.glowing)
        if (const engine::SceneObject* o = ref.get(); o && o->active_in_hierarchy()) see(*o, *camera);
}

void DriverView::read_texts(const ScreenButtons& screen) {
    const engine::UiLayout& layout = screen.layout();
    for (const engine::UiLayout::Element& e : layout.elements()) {
        const auto* label = e.object->get_component<engine::TextLabel>();
        if (!label || !label->enabled() || label->text.empty() || label->color.a <= 0.05f) continue;
        if (layout.on_screen(*e.object)) texts_.push_back(label->text);
    }
}

void DriverView::find(const engine::SceneObject& o, Sightings& seen) {
    for (const auto& component : o.components()) {
        engine::Component* c = component.get();
        if (!c->enabled()) continue;
        if (auto* line = dynamic_cast<engine::LineRenderer*>(c)) {
            if (!seen.line) seen.line = engine::Ref<engine::LineRenderer>(line);
        } else if (const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(c)) {
            if (unlit(*mesh)) seen.glowing.emplace_back(&o);
        } else if (auto* eye = dynamic_cast<engine::Camera*>(c)) {
            // Only a strictly greater depth replaces the camera, so the first one met wins a tie.
            const engine::Camera* best = seen.camera.get();
            if (!best || eye->depth > best->depth) seen.camera = engine::Ref<engine::Camera>(eye);
        }
    }
    for (const engine::SceneObject* child : o.children())
        if (child->active_self()) find(*child, seen);
}

// A glowing mesh in the camera's view (in front of it and within its 16:9 picture's frame).
void DriverView::see(const engine::SceneObject& o, const engine::Camera& camera) {
    const engine::SceneObject& eye = camera.object();
    const Vec3 local = eye.rotation().inverse() * (o.position() - eye.position());
    // Dividing by 360 takes half the angle in radians. At 90 degrees half_v is 1, so an object
    // scaled 4 wide and 20 ahead has radius 2 and measures 4 / 20 * 360 = 72 pixels.
    const float half_v = std::tan(camera.field_of_view * 3.14159265f / 360);
    const Vec3 scale = world_scale(o);
    const float radius = std::max(std::abs(scale.x), std::abs(scale.z)) / 2;
    if (local.z > camera.near_clip && std::abs(local.y) < local.z * half_v * 1.1f + radius &&
        std::abs(local.x) < local.z * half_v * 16 / 9 * 1.1f + radius)
        markers_.push_back({o.position(), radius, 2 * radius / (local.z * half_v) * 360});
}

bool DriverView::shows(std::string_view text) const {
    return std::find(texts_.begin(), texts_.end(), text) != texts_.end();
}

std::optional<SeenMarker> DriverView::marker_near(const Vec3& near, float within) const {
    std::optional<SeenMarker> best;
    float best_d = within;
    for (const SeenMarker& m : markers_) {
        // Height is left out, and a marker exactly `within` away still counts.
        const float d = std::hypot(m.position.x - near.x, m.position.z - near.z);
        if (d <= best_d) best = m, best_d = d;
    }
    return best;
}

}  // namespace app

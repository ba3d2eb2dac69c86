#include "app/DriverView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"

namespace app {

namespace {

using engine::Vec3;

// The active camera with the highest depth: the one that draws the world.
const engine::Camera* world_camera(const engine::SceneObject& o, const engine::Camera* best) {
    if (!o.active_self()) return best;
    if (const auto* c = o.get_component<engine::Camera>();
        c && c->enabled() && (!best || c->depth > best->depth))
        best = c;
    for (const engine::SceneObject* child : o.children()) best = world_camera(*child, best);
    return best;
}

// The object's size in the world: its scale times its parents'.
Vec3 world_scale(const engine::SceneObject& o) {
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

DriverView::DriverView(const engine::Engine& engine, const ScreenButtons& screen) {
    read_texts(screen);
    const engine::Camera* camera = nullptr;
    for (const engine::SceneObject* root : engine.roots()) camera = world_camera(*root, camera);
    for (const engine::SceneObject* root : engine.roots())
        if (root->active_self()) find(*root, camera);
}

void DriverView::read_texts(const ScreenButtons& screen) {
    const engine::UiLayout& layout = screen.layout();
    for (const engine::UiLayout::Element& e : layout.elements()) {
        const auto* label = e.object->get_component<engine::TextLabel>();
        if (!label || !label->enabled() || label->text.empty() || label->color.a <= 0.05f) continue;
        if (layout.on_screen(*e.object)) texts_.push_back(label->text);
    }
}

void DriverView::find(const engine::SceneObject& o, const engine::Camera* camera) {
    if (const auto* line = o.get_component<engine::LineRenderer>();
        line && line->enabled() && line->positions.size() >= 2 && route_.empty())
        route_ = line->positions;
    if (const auto* mesh = o.get_component<engine::MeshRenderer>();
        mesh && mesh->enabled() && unlit(*mesh) && camera) {
        // In the camera's view: in front of it and within its picture's frame (16:9).
        const engine::SceneObject& eye = camera->object();
        const Vec3 local = eye.rotation().inverse() * (o.position() - eye.position());
        const float half_v = std::tan(camera->field_of_view * 3.14159265f / 360);
        const Vec3 scale = world_scale(o);
        const float radius = std::max(std::abs(scale.x), std::abs(scale.z)) / 2;
        if (local.z > camera->near_clip && std::abs(local.y) < local.z * half_v * 1.1f + radius &&
            std::abs(local.x) < local.z * half_v * 16 / 9 * 1.1f + radius)
            markers_.push_back({o.position(), radius, 2 * radius / (local.z * half_v) * 360});
    }
    for (const engine::SceneObject* c : o.children())
        if (c->active_self()) find(*c, camera);
}

bool DriverView::shows(std::string_view text) const {
    return std::find(texts_.begin(), texts_.end(), text) != texts_.end();
}

std::optional<SeenMarker> DriverView::marker_near(const Vec3& near, float within) const {
    std::optional<SeenMarker> best;
    float best_d = within;
    for (const SeenMarker& m : markers_) {
        const float d = std::hypot(m.position.x - near.x, m.position.z - near.z);
        if (d <= best_d) best = m, best_d = d;
    }
    return best;
}

}  // namespace app

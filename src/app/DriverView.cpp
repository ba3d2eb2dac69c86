#include "app/DriverView.h"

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
    // One walk over what is shown: the camera that draws the world (the active one with the
    // highest depth), the route line, and the glowing meshes; then which of those it sees.
    const engine::Camera* camera = nullptr;
    std::vector<const engine::SceneObject*> glowing;
    for (const engine::SceneObject* root : engine.roots())
        if (root->active_self()) find(*root, camera, glowing);
    if (!camera) return;
    for (const engine::SceneObject* o : glowing) see(*o, *camera);
}

void DriverView::read_texts(const ScreenButtons& screen) {
    const engine::UiLayout& layout = screen.layout();
    for (const engine::UiLayout::Element& e : layout.elements()) {
        const auto* label = e.object->get_component<engine::TextLabel>();
        if (!label || !label->enabled() || label->text.empty() || label->color.a <= 0.05f) continue;
        if (layout.on_screen(*e.object)) texts_.push_back(label->text);
    }
}

void DriverView::find(const engine::SceneObject& o, const engine::Camera*& camera,
                      std::vector<const engine::SceneObject*>& glowing) {
    for (const auto& component : o.components()) {
        engine::Component* c = component.get();
        if (!c->enabled()) continue;
        if (const auto* line = dynamic_cast<const engine::LineRenderer*>(c)) {
            if (line->positions.size() >= 2 && route_.empty()) route_ = line->positions;
        } else if (const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(c)) {
            if (unlit(*mesh)) glowing.push_back(&o);
        } else if (const auto* eye = dynamic_cast<const engine::Camera*>(c)) {
            if (!camera || eye->depth > camera->depth) camera = eye;
        }
    }
    for (const engine::SceneObject* child : o.children())
        if (child->active_self()) find(*child, camera, glowing);
}

// A glowing mesh in the camera's view (in front of it and within its 16:9 picture's frame).
void DriverView::see(const engine::SceneObject& o, const engine::Camera& camera) {
    const engine::SceneObject& eye = camera.object();
    const Vec3 local = eye.rotation().inverse() * (o.position() - eye.position());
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
        const float d = std::hypot(m.position.x - near.x, m.position.z - near.z);
        if (d <= best_d) best = m, best_d = d;
    }
    return best;
}

}  // namespace app

#include "scene/MapLine.h"

#include "platform/navigation/Navigation.h"

void MapLine::point_at(engine::SceneObject* new_target) {
    if (MapLine* map = instance.get()) map->target = new_target;
}

void MapLine::on_create() {
    instance = this;
}

void MapLine::on_destroy() {
    if (instance.get() == this) instance = nullptr;
}

void MapLine::on_start() {
    line = object().get_component<engine::LineRenderer>();
    path.clear();
}

void MapLine::on_update() {
    if (target) paths();
}

void MapLine::paths() {
    engine::SceneObject* to = target.get();
    if (!to) return;
    // Over every surface in play; no mesh or no path gives no corners and an empty line. Off the
    // roads (a wide turn through a yard, a slide onto the grass) the line leads back to the
    // nearest road first, as a satnav does, rather than vanishing.
    const engine::Vec3 from = object().position();
    path = navigation::find_path(from, to->position());
    engine::Vec3 road;
    if (path.empty() && navigation::nearest_point(from, kRejoinRadius, road)) {
        path = navigation::find_path(road, to->position());
        if (!path.empty()) path.insert(path.begin(), from);
    }
    if (engine::LineRenderer* l = required_once(&MapLine::line)) l->positions = path;
}

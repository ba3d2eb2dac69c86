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
    // Over every surface in play; no mesh or no path gives no corners and an empty line.
    path = navigation::find_path(object().position(), to->position());
    if (engine::LineRenderer* l = required_once(&MapLine::line)) l->positions = path;
}

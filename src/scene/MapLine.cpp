#include "scene/MapLine.h"

#include "progress/SceneRefs.h"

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
    path.clear();
    if (path_query && !path_query(object().position(), to->position(), path)) path.clear();
    if (engine::LineRenderer* l = required_once(line, *this, "line", reported_)) l->positions = path;
}

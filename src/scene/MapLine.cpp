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

std::vector<engine::Vec3> MapLine::back_to_the_road(const engine::Vec3& from, const engine::Vec3& to) const {
    engine::Vec3 road;
    if (!navigation::nearest_point(from, roadReach, road)) return {};
    std::vector<engine::Vec3> way = navigation::find_path(road, to);
    if (way.empty()) return {from, road};
    way.insert(way.begin(), from);
    return way;
}

void MapLine::paths() {
    engine::SceneObject* to = target.get();
    if (!to) return;
    const engine::Vec3 from = object().position();
    path = navigation::find_path(from, to->position());
    // Away from every mesh (in the air, out at sea) there is no path; a route that asks for it
    // runs straight to the target there instead.
    if (path.empty() && roadGuide && !navigation::on_mesh(from))
        path = back_to_the_road(from, to->position());
    if (straightGuide && path.empty() && !navigation::on_mesh(from)) path = {from, to->position()};
    if (engine::LineRenderer* l = required_once(&MapLine::line)) l->positions = path;
}

#include "scene/MapLine.h"

#include "platform/navigation/Navigation.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/DrivingController.h"

namespace {

// Where the player is: the walking character while it is in play, else the helicopter, the ship
// or the truck being flown, sailed or driven; none between them (the line's own object then
// stands where the truck is).
const engine::SceneObject* player_craft() {
    using namespace vehicle_kit;
    if (const auto* c = CraftController::in_play<CharacterController>()) return &c->object();
    if (const auto* c = CraftController::in_play<HelicopterController>()) return &c->object();
    if (const auto* c = CraftController::in_play<BoatController>()) return &c->object();
    if (const auto* c = DrivingController::in_play()) return &c->object();
    return nullptr;
}

}  // namespace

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
    const engine::SceneObject* craft = player_craft();
    const engine::Vec3 from = craft ? craft->position() : object().position();
    // Over every surface in play. Away from every mesh (in the air, out at sea) the way is the
    // straight run to the target; on a mesh that does not reach the target the line is empty.
    path = navigation::find_path(from, to->position());
    if (path.empty() && !navigation::on_mesh(from)) path = {from, to->position()};
    if (engine::LineRenderer* l = required_once(&MapLine::line)) l->positions = path;
}

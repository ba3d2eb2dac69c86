#include "scene/RouteHelpers.h"

#include "platform/engine/Engine.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "scene/MapLine.h"

namespace {

const engine::SceneObject* player_in_play() {
    using namespace vehicle_kit;
    if (const auto* c = CraftController::in_play<CharacterController>()) return &c->object();
    if (const auto* c = CraftController::in_play<HelicopterController>()) return &c->object();
    if (const auto* c = CraftController::in_play<BoatController>()) return &c->object();
    if (const auto* c = DrivingController::in_play()) return &c->object();
    return nullptr;
}

engine::SceneObject* first_active_vehicle() {
    vehicle_kit::DrivingController* first = nullptr;
    for (vehicle_kit::DrivingController* c : vehicle_kit::DrivingController::created())
        if (!c->destroying() && c->object().active_in_hierarchy() &&
            (!first || engine::comes_before(*c, *first)))
            first = c;
    return first ? &first->object() : nullptr;
}

engine::SceneObject* tagged_below(const engine::SceneObject& root, const std::string& tag) {
    for (engine::SceneObject* c : root.children()) {
        if (c->compare_tag(tag)) return c;
        if (engine::SceneObject* found = tagged_below(*c, tag)) return found;
    }
    return nullptr;
}

}  // namespace

void FollowPlayer::on_update() {
    if (const engine::SceneObject* player = player_in_play()) object().set_position(player->position());
}

void RouteToTruck::on_enable() {
    engine::SceneObject* truck = first_active_vehicle();
    if (!truck) return;
    engine::SceneObject* door = tagged_below(*truck, doorTag);
    MapLine::point_at(door ? door : truck);
}

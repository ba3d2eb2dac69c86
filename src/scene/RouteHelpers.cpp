/*
 * Keeps an object at the player's position and aims the route line at a truck when an object is
 * enabled. Both ask the vehicle controllers which one is current, and the line is reached through
 * MapLine's shared instance.
 */
#include "scene/RouteHelpers.h"

#include "platform/engine/Engine.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "scene/MapLine.h"

namespace {

const engine::SceneObject* player_in_play() {
    using namespace vehicle_kit;
    // Order matters if several are in play: the walking character wins over every craft and the
    // truck.
    if (const auto* c = CraftController::in_play<CharacterController>()) return &c->object();
    if (const auto* c = CraftController::in_play<HelicopterController>()) return &c->object();
    if (const auto* c = CraftController::in_play<BoatController>()) return &c->object();
    if (const auto* c = DrivingController::in_play()) return &c->object();
    return nullptr;
}

// Depth first: the first match wins, and the root's own tag is not tested.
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
    vehicle_kit::DrivingController* first = vehicle_kit::DrivingController::first_active();
    if (!first) return;
    engine::SceneObject* truck = &first->object();
    engine::SceneObject* door = tagged_below(*truck, doorTag);
    MapLine::point_at(door ? door : truck);
}

#pragma once
// Scene helpers around the route line, so that the line itself keeps its one rule (a path from
// its own object to its target) and the gameplay scene decides where it starts and where it leads.

#include <string>

#include "platform/engine/Component.h"

// Keeps its object where the player is: the walking character while it is in play, else the
// helicopter, the ship or the truck being flown, sailed or driven; between them (nobody in play)
// the object stays where it was last. Put it before the route line's component on the same
// object: it moves first, so the line starts at the player in the same frame.
class FollowPlayer : public engine::Component {
public:
    void on_update() override;
};

// When its object is shown, the route line leads to the truck the player is about to get into:
// the object tagged `doorTag` below the first active driveable vehicle, else the vehicle itself.
// Nothing without a vehicle or a route line.
class RouteToTruck : public engine::Component {
public:
    std::string doorTag = "TruckEnter";
    void on_enable() override;
};

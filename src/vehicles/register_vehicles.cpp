#include "vehicles/register_vehicles.h"

#include "platform/engine/Registry.h"
#include "vehicles/PlayerCustomization.h"

void register_vehicles_types(engine::Registry& reg) {
    reg.component<PlayerCustomization>("PlayerCustomization")
        .field("playerID", &PlayerCustomization::playerID)
        .field("defaultColor", &PlayerCustomization::defaultColor)
        .field("tyres", &PlayerCustomization::tyres)
        .field("spoilers", &PlayerCustomization::spoilers)
        .field("decals", &PlayerCustomization::decals)
        .field("activeTyresID", &PlayerCustomization::activeTyresID)
        .field("activeSpoilerID", &PlayerCustomization::activeSpoilerID)
        .field("activeDecalsID", &PlayerCustomization::activeDecalsID)
        .method("checkTyres", &PlayerCustomization::checkTyres)
        .method("checkSpoilers", &PlayerCustomization::checkSpoilers)
        .method("checkDecals", &PlayerCustomization::checkDecals)
        .method("updateTyres", &PlayerCustomization::updateTyres)
        .method("updateSpoilers", &PlayerCustomization::updateSpoilers)
        .method("updateDecals", &PlayerCustomization::updateDecals)
        .method("buyTyres", &PlayerCustomization::buyTyres)
        .method("buySpoilers", &PlayerCustomization::buySpoilers)
        .method("buyDecals", &PlayerCustomization::buyDecals);
}

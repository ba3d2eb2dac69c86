#include "missions/register_missions.h"

#include "missions/truckID.h"
#include "missions/truckObjects.h"
#include "platform/engine/Registry.h"

void register_missions_types(engine::Registry& reg) {
    reg.component<truckObjects>("truckObjects")
        .field("allObjects", &truckObjects::allObjects)
        .field("positionAfterLoad", &truckObjects::positionAfterLoad)
        .field("positionAfterLoad2", &truckObjects::positionAfterLoad2)
        .field("allPositions", &truckObjects::allPositions)
        .method("startAfterLoad", &truckObjects::startAfterLoad);
    reg.component<truckID>("truckID").field("id", &truckID::id);
}

#pragma once

namespace engine {
class Registry;
}

// Registers the mission components: the truck's cargo and identity, animals and passengers, cut
// scenes and dialogue, the ship, the sea and the helicopter missions.
void register_missions_types(engine::Registry& reg);

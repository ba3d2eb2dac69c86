#pragma once

namespace engine {
class Registry;
}

// Registers the landscape's components.
void register_world_types(engine::Registry& reg);

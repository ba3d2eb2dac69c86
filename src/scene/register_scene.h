/*
 * Declares the call that enters the scene components in a registry.
 */
#pragma once

namespace engine {
class Registry;
}

void register_scene_types(engine::Registry& reg);

#pragma once

namespace engine {
class Registry;
}

// Registers the loading screens and the sound manager with the fields and methods scenes wire,
// and the global LoadScene.SceneName.
void register_frontend_types(engine::Registry& reg);

#pragma once

namespace engine {
class Registry;
}

void register_missions_types(engine::Registry& reg);

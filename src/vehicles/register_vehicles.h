#pragma once
// Registers the vehicle selection and customization components.

namespace engine {
class Registry;
}

void register_vehicles_types(engine::Registry& reg);

/*
 * Declares the call that registers the gameplay components; its reference parameter needs only a
 * forward-declared Registry.
 */
#pragma once

namespace engine {
class Registry;
}

void register_gameplay_types(engine::Registry& reg);

/*
 * Registers the two landscape components under names without their namespace. Just their public
 * settings are bound; the saved environment, the applied flag and the mesh count are private
 * working state and stay out.
 */
#include "world/register_world.h"

#include "platform/engine/Registry.h"
#include "world/Atmosphere.h"
#include "world/TerrainSurface.h"

void register_world_types(engine::Registry& reg) {
    reg.component<world::Atmosphere>("Atmosphere")
        .field("fog", &world::Atmosphere::fog)
        .field("fog_start", &world::Atmosphere::fog_start)
        .field("fog_end", &world::Atmosphere::fog_end)
        .field("ambient_intensity", &world::Atmosphere::ambient_intensity);
    reg.component<world::TerrainSurface>("TerrainSurface")
        .field("materials", &world::TerrainSurface::materials)
        .field("kinds", &world::TerrainSurface::kinds)
        .field("chunk", &world::TerrainSurface::chunk);
}

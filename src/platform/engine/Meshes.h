#pragma once
// Meshes and sprites for the renderer, beside the low-poly primitives of Primitives.h, in the
// same built-in table (every scene can name them without an "assets" entry):
//   "Capsule"  0.5 m across, 1 m high along y, centred (flat-shaded)
//   "Quad"     1 m square in the x-y plane facing -z (towards a camera looking along +z)
// Sprites drawn by code (file "builtin:NAME", asset name NAME): "circle", "coin", "gem", "lock",
//   "play", "pause", "settings", "sound_on", "sound_off", "wheel", "arrows", "tilt", "back",
//   "close", "star".

#include <memory>
#include <string_view>

#include "platform/engine/Assets.h"

namespace engine {

// A new mesh of the named shape ("Box", "Sphere", "Cylinder", "Capsule", "Cone", "Wedge" rising
// towards +z, "Plane", "Quad"); nullptr for an unknown name.
std::shared_ptr<Mesh> make_builtin_mesh(std::string_view name);
// A flat grid of cells x cells quads, `size` metres a side in x-z, centred: the sea and other
// surfaces that code moves each frame (edit vertices, then recalculate_normals or mark_changed).
std::shared_ptr<Mesh> make_grid_mesh(int cells, float size);
// Adds the capsule, the quad and the sprites to the built-in table (called once by it).
void add_builtin_extras(AssetTable& table);

}  // namespace engine

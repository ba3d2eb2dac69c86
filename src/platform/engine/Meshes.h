#pragma once
// Built-in meshes and sprites every scene can name without an "assets" entry.
//
// Meshes (flat-shaded: one normal per face), each fitting a unit cube centred on the origin:
//   "Box", "Sphere", "Cylinder" (axis y), "Capsule" (axis y), "Cone" (apex up), "Wedge" (a ramp
//   rising towards +z), "Plane" (x-z, facing up), "Quad" (x-y, facing -z).
// Sprites drawn by code: "builtin:circle", "builtin:coin", "builtin:gem", "builtin:lock",
//   "builtin:play", "builtin:pause", "builtin:settings", "builtin:sound_on", "builtin:sound_off",
//   "builtin:wheel", "builtin:arrows", "builtin:tilt", "builtin:back", "builtin:close", "builtin:star"
//   (asset names without the prefix: "coin", "gem", ...).

#include <memory>
#include <string_view>

#include "platform/engine/Assets.h"

namespace engine {

// A new mesh of the named shape; nullptr for an unknown name.
std::shared_ptr<Mesh> make_builtin_mesh(std::string_view name);
// A flat grid of cells x cells quads, `size` metres a side in x-z, centred: the sea and other
// surfaces that code moves each frame (edit vertices, then recalculate_normals or mark_changed).
std::shared_ptr<Mesh> make_grid_mesh(int cells, float size);
// The table the scene loader falls back on after a scene's assets and assets/common.json.
const AssetTable& builtin_assets();

}  // namespace engine

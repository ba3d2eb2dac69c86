#pragma once
// The engine's own low-poly meshes, flat-shaded (one normal per face), found by name after a
// scene's and the common asset tables:
//   "Cube"      1 m box centred on the origin
//   "Wedge"     the cube cut diagonally: full floor, full back face (-z), a slope down to the front
//   "Cylinder"  1 m across, 1 m high along y, centred; 12 sides
//   "Cone"      1 m across at the base (y = -0.5), apex at y = 0.5; 12 sides
//   "Sphere"    1 m across; 12 sides, 6 bands
//   "Plane"     1 m square in the x-z plane facing +y
// Models are built by scaling and combining these under one object.

#include "platform/engine/Assets.h"

namespace engine {

// Built once, on first use; never changes afterwards.
const AssetTable& builtin_assets();

}  // namespace engine

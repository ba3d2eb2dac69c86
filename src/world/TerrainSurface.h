#pragma once
// Draws the ground of a HeightfieldCollider on the same object: flat-shaded triangles on the
// collider's own grid, each cell split along the same diagonal as the physics splits it, so a
// wheel touches exactly what is drawn. When the object is first created it fills one mesh per
// chunk of cells and kind into the child named "Chunk<x>_<z>_<kind>" (its MeshFilter; its
// MeshRenderer gets materials[kind] when it names none), so the renderer can leave out what
// neither the camera nor the shadow map sees. The children come with the scene file (written by
// scripts/gen_world.py), so the object tree is the file's and nothing is added to it at load.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace world {

class TerrainSurface : public engine::Component {
public:
    // The material of each kind of ground ("0" is materials[0], ...).
    std::vector<std::shared_ptr<engine::Material>> materials;
    // One character per triangle, two triangles per cell, cells row by row (rows along z): the
    // digit of its kind, or '-' for a triangle not drawn (under the sea, say). Empty: all kind 0.
    std::string kinds;
    int chunk = 16;  // cells a side of one mesh

    void on_create() override;
    // Child meshes filled (0 before creation or without a usable heightfield).
    int meshes_built() const { return built_; }
    // The meshes of the last ground made are kept for the next load of the same ground; this
    // forgets them (the next load makes them, as the first of a run does).
    static void forget_made();

private:
    int built_ = 0;
};

}  // namespace world

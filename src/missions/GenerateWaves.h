#pragma once
// Moves the sea surface: every frame each vertex of the mesh as it was at start is lifted, in
// world space, by the height of the scene's `Waves` (on the object tagged "GameController"),
// and the normals are recomputed. Displacement never accumulates. While it lives, boats float on
// the same surface: the vehicle kit's water height is this object's height plus the waves.

#include <vector>

#include "missions/SeaKernel.h"
#include "missions/Waves.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

class GenerateWaves : public engine::Component {
public:
    engine::Mesh* waterMesh = nullptr;  // this object's own copy of its mesh
    std::vector<engine::Vec3> originalVertices;
    std::vector<engine::Vec3> newVertices;
    engine::Ref<Waves> waveScript;

    void on_start() override;
    void on_update() override { moveSea(); }
    void on_destroy() override;
    // Displaces the mesh for the current game time.
    void moveSea();

private:
    sea_kernel::Points rest_, moved_;
    sea_kernel::Grid grid_;  // valid when the mesh is a regular grid (the fast normal pass)
    sea_kernel::GridNormals grid_normals_;
    // The sea the vehicle kit's water height comes from.
    static inline engine::Ref<GenerateWaves> water_source_;
};

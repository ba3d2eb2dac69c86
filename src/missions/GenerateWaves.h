#pragma once
// Moves the sea surface: every frame each vertex of the mesh as it was at start is lifted, in
// world space, by the height of the scene's `Waves` (on the object tagged "GameController"),
// and the normals are recomputed. Displacement never accumulates. The work waits for the frame's
// first reader of the mesh (the renderer, through MeshFilter::current_mesh), so a frame that
// nobody draws costs nothing. While it lives, boats float on the same surface: the vehicle kit's
// water height is this object's height plus the waves, which needs no mesh.

#include <memory>
#include <vector>

#include "missions/SeaKernel.h"
#include "missions/Waves.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Rendering.h"

class GenerateWaves : public engine::Component {
public:
    // This object's own copy of its mesh, held: a scene that later gives the filter another mesh
    // leaves the waves moving a copy no longer drawn, never freed memory.
    std::shared_ptr<engine::Mesh> waterMesh;
    std::vector<engine::Vec3> originalVertices;
    std::vector<engine::Vec3> newVertices;
    engine::Ref<Waves> waveScript;

    void on_start() override;
    void on_update() override;
    void on_destroy() override;
    // Displaces the mesh for the current game time, at once.
    void moveSea();

private:
    void displace_at(double time);
    engine::Ref<engine::MeshFilter> filter_;
    double frame_time_ = 0;  // the game time of the frame whose surface is pending
    sea_kernel::Points rest_, moved_;
    sea_kernel::Grid grid_;  // valid when the mesh is a regular grid (the fast normal pass)
    sea_kernel::GridNormals grid_normals_;
    // The sea the vehicle kit's water height comes from.
    static inline engine::Ref<GenerateWaves> water_source_;
};

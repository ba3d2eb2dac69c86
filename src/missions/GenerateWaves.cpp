/*
 * Displaces a sea mesh from its saved rest shape and gives the vehicle kit a water height from the
 * same waves. on_start saves the shape and installs two callbacks, one that fills the mesh and one
 * that answers height queries. on_update only records the frame's time and marks the mesh stale;
 * the filler then does the work when the mesh is read. Height queries sample Waves directly, so
 * they don't depend on the mesh being up to date.
 */
#include "missions/GenerateWaves.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/vehicle_kit/Craft.h"

void GenerateWaves::on_start() {
    if (auto* filter = object().get_component<engine::MeshFilter>()) {
        filter->mesh();  // makes the filter's own copy
        // Taken after mesh() has made the copy, so the waves move this object's mesh and not one
        // shared with others.
        waterMesh = filter->shared_mesh;
        originalVertices = waterMesh->vertices;
        newVertices = originalVertices;
        rest_.resize(originalVertices.size());
        for (std::size_t i = 0; i < originalVertices.size(); ++i) {
            // The kernel works on separate x, y and z arrays. Each displacement starts from this
            // rest shape, not from the last result.
            rest_.x[i] = originalVertices[i].x;
            rest_.y[i] = originalVertices[i].y;
            rest_.z[i] = originalVertices[i].z;
        }
        moved_.resize(originalVertices.size());
        grid_ = sea_kernel::detect_grid(waterMesh->triangles, originalVertices.size());
        filter_ = filter;
        // The callback keeps a Ref and checks it on each call, so a call after this object is gone
        // does nothing.
        const engine::Ref<GenerateWaves> self(this);
        filter->set_filler([self] {
            if (GenerateWaves* sea = self.get()) sea->displace_at(sea->frame_time_);
        });
    } else {
        engine::log_error("GenerateWaves: no MeshFilter on \"" + object().path() + "\"; the sea stays still");
    }
    engine::Engine* e = engine::Engine::current();
    engine::SceneObject* holder = e ? e->find_with_tag("GameController") : nullptr;
    if (Waves* waves = holder ? holder->get_component<Waves>() : nullptr) {
        waveScript = waves;
        water_source_ = this;
        const engine::Ref<GenerateWaves> self(this);
        vehicle_kit::set_water_height([self](float x, float z, double t) {
            const GenerateWaves* sea = self.get();
            const Waves* w = sea ? sea->waveScript.get() : nullptr;
            // With the object at y = 2 and a wave of 0.5 at this point the water stands at 2.5;
            // without the sea or its Waves the height is 0.
            return w ? sea->object().position().y + w->height(w->frame_at(t), x, z) : 0.0f;
        });
    } else
        engine::log_error("GenerateWaves: no Waves on an object tagged \"GameController\" (for \"" +
                          object().path() + "\"); the sea stays still");
}

void GenerateWaves::on_update() {
    // The surface of this frame, made when the mesh is next read.
    frame_time_ = engine::game_time();
    if (engine::MeshFilter* filter = filter_.get()) filter->mark_stale();
}

void GenerateWaves::moveSea() {
    displace_at(engine::game_time());
}

void GenerateWaves::displace_at(double time) {
    const Waves* waves = waveScript.get();
    // The mesh belongs to the filter: gone with it.
    if (!waterMesh || !waves || !filter_) return;
    const engine::SceneObject& self = object();
    const sea_kernel::FrameSetup frame =
        sea_kernel::setup(self.position(), self.rotation(), self.local_scale(), *waves, time);
    sea_kernel::displace(frame, rest_, moved_);
    std::vector<engine::Vec3>& drawn = waterMesh->vertices;
    // The kernel writes through bare pointers, so the drawn list must have the rest mesh's vertex
    // count before the call.
    drawn.resize(newVertices.size());
    sea_kernel::store_vertices(moved_, drawn.data(), newVertices.data());
    waterMesh->mark_changed();
    if (grid_.valid())
        grid_normals_.compute(grid_, moved_, waterMesh->normals);
    else
        waterMesh->recalculate_normals();
}

void GenerateWaves::on_destroy() {
    if (engine::MeshFilter* filter = filter_.get()) filter->set_filler({});
    // Only the sea that registered last removes the height callback, so destroying an earlier one
    // leaves the current water in place.
    if (water_source_.get() != this) return;
    water_source_ = {};
    vehicle_kit::set_water_height({});
}

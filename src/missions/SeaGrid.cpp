/*
 * Builds the grid at creation, so that it is in place before GenerateWaves copies the vertices in
 * its on_start.
 */
#include "missions/SeaGrid.h"

#include "platform/engine/Log.h"
#include "platform/engine/Meshes.h"
#include "platform/engine/Rendering.h"

namespace {
constexpr int kMaxCells = 512;
}

void SeaGrid::on_create() {
    auto* filter = object().get_component<engine::MeshFilter>();
    if (!filter) {
        engine::log_error("SeaGrid: no MeshFilter on \"" + object().path() + "\"");
        return;
    }
    // Writing the test as !(size > 0) also turns away NaN, which size <= 0 would let through.
    if (cells < 1 || cells > kMaxCells || !(size > 0)) {
        engine::log_error("SeaGrid on \"" + object().path() + "\": cells must be 1 to " +
                          std::to_string(kMaxCells) + " and size above 0 (cells " + std::to_string(cells) +
                          ", size " + std::to_string(size) + ")");
        return;
    }
    filter->shared_mesh = engine::make_grid_mesh(cells, size);
}

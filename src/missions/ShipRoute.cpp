/*
 * A single index, next, walks the ordered checkpoints: on_start resets it, pass moves it on for
 * the expected volume, and both finish in point_ahead, which aims the route line and opens the
 * arrival. holds tests membership without moving the index, so a caller can tell a checkpoint out
 * of turn from a volume that is not on the course.
 */
#include "missions/ShipRoute.h"

#include "platform/engine/Log.h"
#include "scene/MapLine.h"

void ShipRoute::on_start() {
    instance = this;
    next = 0;
    for (std::size_t i = 0; i < checkpoints.size(); ++i)
        if (!checkpoints[i])
            engine::log_error("ShipRoute.checkpoints[" + std::to_string(i) + "] is not set (\"" +
                              object().path() + "\")");
    // Must come before point_ahead, which switches the arrival straight back on when the list is
    // empty or has only unset entries.
    set_active_required(&ShipRoute::arrival, false);
    point_ahead();
}

void ShipRoute::on_destroy() {
    // Another ShipRoute may have started since and taken instance over, so an older one clears it
    // only while it still points here.
    if (instance.get() == this) instance = {};
}

bool ShipRoute::holds(const engine::SceneObject& volume) const {
    for (const auto& c : checkpoints)
        if (c.get() == &volume) return true;
    return false;
}

bool ShipRoute::pass(const engine::SceneObject& volume) {
    // The range test goes first because next equals the size once the last checkpoint is passed,
    // and indexing there would be out of bounds.
    if (next >= static_cast<int>(checkpoints.size()) || checkpoints[next].get() != &volume) return false;
    ++next;
    point_ahead();
    return true;
}

void ShipRoute::point_ahead() {
    // Unset entries are skipped: the line leads to the next checkpoint that exists.
    while (next < static_cast<int>(checkpoints.size()) && !checkpoints[next]) ++next;
    // With checkpoints A, unset, B, passing A makes next 1, the loop moves it to 2, and the line
    // points at B.
    if (next < static_cast<int>(checkpoints.size())) {
        MapLine::point_at(checkpoints[next].get());
        return;
    }
    set_active_required(&ShipRoute::arrival, true);
    MapLine::point_at(arrival.get());
}

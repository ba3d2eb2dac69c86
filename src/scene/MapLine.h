#pragma once
// The route from the player's vehicle to the current mission target, drawn as a line along the
// navigation mesh (shown on the mini map). The level scripts point `target` at the next trigger
// and clear it when the level ends; with no target the line keeps its last points.

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Rendering.h"

class MapLine : public engine::Component {
public:
    // A path query over all areas from `from` to `to`: fills the path's corners, false (and no
    // corners) when there is no path. The navigation system installs it; without one no path is
    // found and the line shows nothing.
    using PathQuery = std::function<bool(const engine::Vec3& from, const engine::Vec3& to,
                                         std::vector<engine::Vec3>& corners)>;
    static inline PathQuery path_query;

    // Set when created; the level scripts reach the route line through it.
    static inline engine::Ref<MapLine> instance;

    engine::Ref<engine::LineRenderer> line;  // taken from the object before the first frame
    std::vector<engine::Vec3> point;         // not read
    engine::Ref<engine::SceneObject> target;
    std::vector<engine::Vec3> path;  // corners of the route computed last
    bool oneTime = false;            // not read

    // Points the line of the live route line at `target` (none clears it); nothing without one.
    static void point_at(engine::SceneObject* target);

    void on_create() override;
    void on_start() override;
    void on_update() override;
    void on_destroy() override;
    // One route update.
    void paths();

private:
    bool reported_ = false;
};

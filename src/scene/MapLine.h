#pragma once
// The route from this object to the current mission target, drawn as a line along the navigation
// mesh (shown on the mini map); the scene keeps the object with the player (FollowPlayer). With no
// path (no mesh between the two points) the line is empty, unless `straightGuide` is set: then,
// where no mesh lies near the start, the line runs straight to the target (the helicopter's and
// the ship's routes set it). The level scripts point `target` at the next trigger and clear it
// when the level ends; with no target the line keeps its last points. With `roadGuide` a start far
// from the mesh leads first to the nearest point of the mesh, then along it (the gameplay scene's
// truck route sets it).

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Rendering.h"

class MapLine : public engine::Component {
public:
    // Set when created; the level scripts reach the route line through it.
    static inline engine::Ref<MapLine> instance;

    engine::Ref<engine::LineRenderer> line;  // taken from the object before the first frame
    std::vector<engine::Vec3> point;         // not read
    engine::Ref<engine::SceneObject> target;
    std::vector<engine::Vec3> path;  // corners of the route computed last
    bool oneTime = false;            // not read
    bool straightGuide = false;      // off the mesh, a straight line to the target
    // Off the mesh, a line back to the nearest road within `roadReach` metres and on along it
    // (a truck that left the road still sees its way); off by default.
    bool roadGuide = false;
    float roadReach = 60;

    // Points the line of the live route line at `target` (none clears it); nothing without one.
    static void point_at(engine::SceneObject* target);
    // The same for scene calls (a mission's start, a button): this line leads to `next`.
    void SetTarget(engine::SceneObject* next) { target = next; }
    // The same for `straightGuide` (a route through the air or over the sea switches it on).
    void SetStraightGuide(bool on) { straightGuide = on; }

    void on_create() override;
    void on_start() override;
    void on_update() override;
    void on_destroy() override;
    // One route update.
    void paths();

private:
    // From a start off the mesh: to the nearest point of the mesh, then along it (that point
    // alone when no path leads on); empty with no mesh within `roadReach`.
    std::vector<engine::Vec3> back_to_the_road(const engine::Vec3& from, const engine::Vec3& to) const;
};

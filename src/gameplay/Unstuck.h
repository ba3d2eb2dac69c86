#pragma once
// A way out for a truck caught on a rock or against a building: on the driving controls, it
// watches the vehicle in play and, once it has got no further than `progressMetres` for
// `stuckSeconds` while the player drives (or it lies on its side, driven or not), shows `button`.
// The button's PutBackOnRoad puts the vehicle on the road at the nearest point of the route line
// where it has room (the route starts at the vehicle, so that is the first spot along the route
// clear of whatever holds it), upright and facing along the route (with no route, at the nearest
// road point, facing as it did), and hides the button again. The driving controls hidden (walking, a set
// piece) hold the watch; it starts afresh when they show again.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class Unstuck : public engine::Component {
public:
    engine::Ref<engine::SceneObject> button;  // hidden until the vehicle is stuck
    float stuckSeconds = 4;
    float progressMetres = 3;
    float lift = 0.4f;  // metres above the road where the vehicle is put down

    void on_enable() override;
    void on_update() override;
    // The button's step.
    void PutBackOnRoad();

    // The point of the polyline `route` nearest `p` (across the ground) and the route's way there;
    // false for a route of no length.
    static bool nearest_on_route(const std::vector<engine::Vec3>& route, const engine::Vec3& p,
                                 engine::Vec3& at, engine::Vec3& along);
    // Spots on `route` from its point nearest `p` on towards its end, `step` metres apart and up
    // to `reach` metres along, each with the route's way there (across the ground).
    struct Spot {
        engine::Vec3 at, along;
    };
    static std::vector<Spot> spots_along(const std::vector<engine::Vec3>& route, const engine::Vec3& p,
                                         float step, float reach);

private:
    // Whether `vehicle` would stand at `at` facing `along` without touching static geometry.
    static bool has_room(const engine::SceneObject& vehicle, const engine::Vec3& at,
                         const engine::Vec3& along);
    void restart_watch(engine::SceneObject* vehicle);
    engine::Ref<engine::SceneObject> watched_;
    engine::Vec3 anchor_;
    double still_ = 0;
};

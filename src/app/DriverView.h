#pragma once
// What the built-in player sees: built each look from the frame as it is drawn, and the only
// thing the player decides from.
//   - the screen's UI as the screen's one layout lays it out: the buttons a finger could tap and
//     the texts shown (a label on screen, drawn in a visible colour);
//   - the route line as drawn (the points of the active line renderer);
//   - the markers drawn in the camera's view (the glowing, unlit meshes: rings, arrows), with
//     their place in the world and their size on screen;
//   - the vehicle or character the camera follows, its speed as the speedometer shows it and its
//     top speed as the shop states it.
// The player has no sight of the road in the picture, so raycasts against the ground and the
// navigation mesh stand in for it (`Driver` uses them for the road's edge and the ground under a
// helicopter).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Rendering.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace app {

class ScreenButtons;

struct SeenMarker {
    engine::Vec3 position;  // in the world
    float radius = 0;       // metres across its drawn mesh, halved
    float screen_size = 0;  // pixels of the 1280x720 screen across its drawn mesh
};

// What the eye has picked out of the world lately: the camera, the route line and the glowing
// meshes. A person takes in a new thing within a moment, not at once: the player looks the world
// over again twice a second and reads these (where they are, whether they still show) every look.
struct Sightings {
    double age = 1e9;  // seconds since the world was looked over
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::LineRenderer> line;
    std::vector<engine::Ref<engine::SceneObject>> glowing;
};

class DriverView {
public:
    // `seen` is kept from look to look; `since` is the time since the last look.
    DriverView(const engine::Engine& engine, const ScreenButtons& screen, Sightings& seen, double since);

    // Whether a shown text reads exactly `text`.
    bool shows(std::string_view text) const;
    const std::vector<std::string>& texts() const { return texts_; }
    // The route line's points as drawn (empty when it shows nothing).
    const std::vector<engine::Vec3>& route() const { return route_; }
    const std::vector<SeenMarker>& markers() const { return markers_; }
    // The drawn marker nearest `near` within `within` metres on the ground plane.
    std::optional<SeenMarker> marker_near(const engine::Vec3& near, float within) const;

private:
    void read_texts(const ScreenButtons& screen);
    static void find(const engine::SceneObject& o, Sightings& seen);
    void see(const engine::SceneObject& o, const engine::Camera& camera);

    std::vector<std::string> texts_;
    std::vector<engine::Vec3> route_;
    std::vector<SeenMarker> markers_;
};

}  // namespace app

#pragma once
// The mini map's places. A MapPlace is a place's badge (its first child the badge's picture);
// MapPlaces, on the group that holds the badges on the map's panel, lays them out every frame:
// each badge stands just above where the map's camera sees its place (a pin's head), or, when the
// place lies off the map,
// on the map's rim in its direction, drawn `rimScale` smaller. Badges on the rim make way along it
// for each other and for the badges on the map, so none covers another.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"

class MapPlace : public engine::Component {
public:
    engine::Vec3 at;  // the place, world coordinates

    // How the map's camera looks, taken once a frame.
    struct View {
        engine::Vec3 eye, forward, right, up;
        float reach = 0;  // tan of half the vertical field of view
    };
    static View view_of(const engine::SceneObject& camera_object, const engine::Camera& camera);
    // Where on a map (reference pixels from its centre, y up) the camera sees a point, and whether
    // it is on the map at all (else the point is on the rim towards it). `half` is half the size
    // of the map's picture, `margin` how far inside the rim a badge's centre stays.
    struct Spot {
        engine::Vec2 position;
        bool on_map = true;
    };
    static Spot place_on_map(const View& view, const engine::Vec3& world, engine::Vec2 half, float margin);

    void on_start() override;

private:
    friend class MapPlaces;
    engine::Vec2 size_, picture_size_;  // the scene's sizes, on the map
    engine::Ref<engine::RectLayout> rect_, picture_;
    bool sized_ = false;
};

class MapPlaces : public engine::Component {
public:
    engine::Ref<engine::Camera> mapCamera;  // the camera under the map's panel
    float rimScale = 0.7f;

    void on_late_update() override;
};

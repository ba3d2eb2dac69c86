#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"
#include "scene/MapPlace.h"
#include "scene/register_scene.h"
#include "support/Advance.h"

namespace {

// The gameplay scene's map: a 240 px panel, its camera 60 m over (0, 0, 0) looking down, north up.
class MapPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            engine::register_engine_types(engine::Registry::instance());
            register_scene_types(engine::Registry::instance());
            return true;
        }();
        (void)registered;
        engine::Console::instance().clear();
        engine_ = std::make_unique<engine::Engine>();
        panel_ = engine_->create_object("MiniMap");
        panel_->add_component<engine::RectLayout>()->size = {240, 240};
        panel_->add_component<engine::Image>();
        eye_ = engine_->create_object("MiniMapCamera");
        eye_->set_parent(panel_, false);
        eye_->set_position({0, 60, 0});
        eye_->set_euler_angles({90, 0, 0});
        camera_ = eye_->add_component<engine::Camera>();
        group_ = engine_->create_object("MapPlaces");
        group_->set_parent(panel_, false);
        places_ = group_->add_component<MapPlaces>();
        places_->mapCamera = camera_;
    }
    MapPlace* badge(const engine::Vec3& at) {
        engine::SceneObject* o = engine_->create_object("Badge");
        o->set_parent(group_, false);
        o->add_component<engine::RectLayout>()->size = {30, 30};
        engine::SceneObject* picture = engine_->create_object("Picture");
        picture->set_parent(o, false);
        picture->add_component<engine::RectLayout>()->size = {20, 20};
        auto* place = o->add_component<MapPlace>();
        place->at = at;
        return place;
    }
    static engine::RectLayout& rect(MapPlace* p) { return *p->object().get_component<engine::RectLayout>(); }
    void frames(int n) { testsupport::advance(*engine_, n / 60.0); }
    std::unique_ptr<engine::Engine> engine_;
    engine::SceneObject* panel_ = nullptr;
    engine::SceneObject* eye_ = nullptr;
    engine::Camera* camera_ = nullptr;
    engine::SceneObject* group_ = nullptr;
    MapPlaces* places_ = nullptr;
};

TEST_F(MapPlaceTest, BadgesStandWhereTheCameraSeesThePlaceOrOnTheRimTowardsIt) {
    // Half the picture (116 px, inside the panel's 4 px frame) spans 60 m x tan(30 deg) = 34.6 m.
    const float px_per_m = 116 / (60 * std::tan(3.14159265f / 6));
    struct Case {
        engine::Vec3 at;
        float x, y;  // expected, reference px from the map's centre, y up
        bool on_map;
    };
    const float pin = 15 + 2;  // a badge on the map stands just above its place
    const Case cases[] = {
        {{0, 0, 0}, 0, pin, true},
        {{20, 0, 0}, 20 * px_per_m, pin, true},      // east is right
        {{0, 0, 20}, 0, 20 * px_per_m + pin, true},  // north is up
        {{0, 0, 30}, 0, 116 - 15, true},             // near the top: held inside the map
        {{-10, 17, -15},
         -10 * px_per_m * 60 / 43,
         -15 * px_per_m * 60 / 43 + pin,
         true},                                // a hill farm: nearer the eye
        {{500, 0, 0}, 116 - 10.5f, 0, false},  // off the map: on the rim, 0.7 size
        {{-300, 0, 300}, -(116 - 10.5f), 116 - 10.5f, false},
        {{-300, 0, 150}, -(116 - 10.5f), (116 - 10.5f) / 2, false},  // the direction kept
    };
    std::vector<MapPlace*> badges;
    for (const Case& c : cases) badges.push_back(badge(c.at));
    frames(1);
    for (std::size_t i = 0; i < badges.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::RectLayout& r = rect(badges[i]);
        EXPECT_NEAR(r.anchored_position.x, cases[i].x, 0.5f);
        EXPECT_NEAR(r.anchored_position.y, cases[i].y, 0.5f);
        EXPECT_FLOAT_EQ(r.size.x, cases[i].on_map ? 30 : 21);
        EXPECT_FLOAT_EQ(badges[i]->object().children().front()->get_component<engine::RectLayout>()->size.x,
                        cases[i].on_map ? 20 : 14);
    }
    // The camera follows the truck: a place comes onto the map, and its badge back to full size.
    eye_->set_position({480, 60, 0});
    frames(1);
    EXPECT_NEAR(rect(badges[5]).anchored_position.x, 20 * px_per_m, 0.5f);
    EXPECT_FLOAT_EQ(rect(badges[5]).size.x, 30);
}

TEST_F(MapPlaceTest, WithoutItsCameraABadgeStaysPutAndSaysSo) {
    MapPlace* place = badge({20, 0, 0});
    places_->mapCamera = {};
    rect(place).anchored_position = {5, 6};
    frames(2);
    EXPECT_FLOAT_EQ(rect(place).anchored_position.x, 5);
    EXPECT_FLOAT_EQ(rect(place).anchored_position.y, 6);
    EXPECT_TRUE(engine::Console::instance().contains("mapCamera"));
    // The camera destroyed under a live badge: the same.
    places_->mapCamera = camera_;
    MapPlace* other = place;
    frames(1);
    EXPECT_GT(rect(other).anchored_position.x, 50);
    engine_->destroy(eye_);
    frames(2);
    rect(other).anchored_position = {5, 6};
    frames(2);
    EXPECT_FLOAT_EQ(rect(other).anchored_position.x, 5);
}

TEST_F(MapPlaceTest, BadgesOnTheRimMakeWayForEachOtherAndForThoseOnTheMap) {
    // Three farms far off to the north-east, almost in one direction, and one place on the map
    // right under where they would come onto the rim.
    MapPlace* near = badge({28, 0, 28});
    std::vector<MapPlace*> far = {badge({300, 0, 290}), badge({305, 0, 300}), badge({290, 0, 300}), near};
    frames(1);
    for (std::size_t i = 0; i < far.size(); ++i)
        for (std::size_t j = i + 1; j < far.size(); ++j) {
            SCOPED_TRACE(testing::Message() << i << " and " << j);
            const engine::RectLayout &a = rect(far[i]), &b = rect(far[j]);
            const bool apart =
                std::abs(a.anchored_position.x - b.anchored_position.x) * 2 >= a.size.x + b.size.x ||
                std::abs(a.anchored_position.y - b.anchored_position.y) * 2 >= a.size.y + b.size.y;
            EXPECT_TRUE(apart);
        }
    // The rim ones stay on the rim and near their corner.
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 p = rect(far[i]).anchored_position;
        EXPECT_NEAR(std::max(std::abs(p.x), std::abs(p.y)), 116 - 10.5f, 0.5f);
        EXPECT_GT(p.x, 0);
        EXPECT_GT(p.y, 0);
    }
}

}  // namespace

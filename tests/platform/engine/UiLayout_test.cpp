/*
 * Lays out a small UI on a screen of a given size and checks three things: where elements land,
 * what lies under a point, and what a finger's press, move and release do there. Each test builds
 * its own Screen, adds elements to it and then asks it for a layout. Rectangles and hits are read
 * from that layout, and the pointer is driven against it. Clicks come back through listeners into
 * counters, which add up over a test.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "platform/engine/UiLayout.h"

namespace {

using engine::ScreenAds;
using engine::UiHit;

// A canvas with a 200x100 button at the centre of a 1280x720 screen, and what the ads show.
struct Screen {
    // Declared first because the initialisers of canvas and ok call it, and members are
    // initialised in the order of declaration.
    engine::Engine e;
    engine::SceneObject* canvas = e.create_object("Canvas");
    engine::SceneObject* ok = e.create_object("Ok", canvas);
    engine::Button* button;
    int clicks = 0;
    Screen() {
        canvas->add_component<engine::RectLayout>();
        // Only the size is set, so the default anchors do the centring: at 1280x720 the button
        // spans x 540 to 740 and y 310 to 410.
        ok->add_component<engine::RectLayout>()->size = {200, 100};
        ok->add_component<engine::Image>();
        button = ok->add_component<engine::Button>();
        // The listener keeps this Screen's address, so a Screen must not be copied or moved once
        // built.
        button->on_click.add_listener([this] { ++clicks; });
    }
    engine::UiLayout layout(ScreenAds ads = {}, float w = 1280, float h = 720) {
        return engine::UiLayout::of(e, w, h, std::move(ads));
    }
};

TEST(UiLayout, AnchorsScaleWithTheScreenAndOnlyAnchoredSpansStretch) {
    Screen s;
    auto* bar = s.e.create_object("Bar", s.canvas)->add_component<engine::RectLayout>();
    bar->anchor_min = {0, 1};
    bar->anchor_max = {1, 1};
    bar->pivot = {0.5f, 1};
    // Along a stretched axis the size is added to the anchored span: -40 doubles to -80, leaving
    // 2480 of 2560 pixels, 40 free at each side. The height has no span and is simply 60 doubled.
    bar->size = {-40, 60};
    const engine::UiLayout l = s.layout({}, 2560, 1440);  // twice the reference
    const auto ok = l.rect_of(*s.ok);
    ASSERT_TRUE(ok);
    EXPECT_FLOAT_EQ(ok->x, 1280 - 200);
    EXPECT_FLOAT_EQ(ok->w, 400);
    const auto top = l.rect_of(bar->object());
    ASSERT_TRUE(top);
    EXPECT_FLOAT_EQ(top->x, 40);
    EXPECT_FLOAT_EQ(top->y, 0);
    EXPECT_FLOAT_EQ(top->w, 2560 - 80);
    EXPECT_FLOAT_EQ(top->h, 120);
}

// A phone's cut-outs: a control pinned to a corner keeps clear of them, and so does what its
// full-screen panel holds, while the backdrop behind still covers the whole screen.
TEST(UiLayout, PinnedControlsKeepToTheSafeAreaAndBackdropsCoverTheScreen) {
    Screen s;
    auto pin = [&](engine::SceneObject* parent, const char* name) {
        auto* r = s.e.create_object(name, parent)->add_component<engine::RectLayout>();
        // Anchor and pivot share the top left corner. Layout y grows upwards, so -20 below moves
        // the control down, while the resulting rectangles count y from the top.
        r->anchor_min = r->anchor_max = r->pivot = {0, 1};
        r->anchored_position = {20, -20};
        r->size = {140, 80};
        return &r->object();
    };
    auto fill = [&](engine::SceneObject* parent, const char* name) {
        auto* r = s.e.create_object(name, parent)->add_component<engine::RectLayout>();
        r->anchor_min = {0, 0};
        r->anchor_max = {1, 1};
        r->size = {0, 0};
        return &r->object();
    };
    engine::SceneObject* back = pin(s.canvas, "Back");
    engine::SceneObject* dim = fill(s.canvas, "Dim");
    // Nested two levels deep, yet expected exactly where Back is: the insets must count once on
    // the way down, not once per level.
    engine::SceneObject* quit = pin(fill(dim, "Panel"), "Quit");
    engine::UiLayout::set_safe_insets({88, 10, 60, 0});
    // The scale here is 1080 / 720, not 2340 / 1280, so the offset of 20 becomes 30 pixels.
    const engine::UiLayout l = s.layout({}, 2340, 1080);  // 1.5 times the reference
    // The insets are static and would leak into other tests. The layout above keeps those it was
    // made with, so they can be cleared before the checks.
    engine::UiLayout::set_safe_insets({});
    for (const engine::SceneObject* o : {back, quit}) {
        const auto r = l.rect_of(*o);
        ASSERT_TRUE(r);
        EXPECT_FLOAT_EQ(r->x, 88 + 30) << o->name();
        EXPECT_FLOAT_EQ(r->y, 10 + 30) << o->name();
    }
    const auto d = l.rect_of(*dim);
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->x, 0);
    EXPECT_FLOAT_EQ(d->w, 2340);
    // The centred button is centred in the safe part.
    EXPECT_FLOAT_EQ(l.rect_of(*s.ok)->x, 88 + (2340 - 88 - 60) / 2.f - 150);
    // No insets: the screen's own corner.
    EXPECT_FLOAT_EQ(s.layout({}, 2340, 1080).rect_of(*back)->x, 30);
}

// What lies over the button decides whether a finger at its middle presses it.
TEST(UiLayout, AdsAndLaterElementsTakeThePressesOnThem) {
    struct Case {
        const char* name;
        ScreenAds ads;
        bool panel_on_top;
        UiHit::Kind hit;
        // Empty when the button is free, which also gives the expected tappable() result. The hit
        // kind alone can't tell, as a panel on top is an Element too.
        std::string covered;
    };
    ScreenAds centre_banner, corner_banner, consent, ad;
    centre_banner.banners.push_back({engine::BannerPlace::Center, 300, 250, {}});
    corner_banner.banners.push_back({engine::BannerPlace::BottomRight, 320, 50, {}});
    consent.consent = ScreenAds::Consent{true, {}};
    ad.full_screen = ScreenAds::FullScreen{};
    const Case cases[] = {
        {"nothing over it", {}, false, UiHit::Kind::Element, ""},
        {"a banner elsewhere", corner_banner, false, UiHit::Kind::Element, ""},
        {"a banner over it", centre_banner, false, UiHit::Kind::Banner, "an ad banner"},
        {"a panel over it", {}, true, UiHit::Kind::Element, "Canvas/Panel"},
        {"the consent form", consent, false, UiHit::Kind::Consent, "the consent form"},
        {"a full-screen ad", ad, false, UiHit::Kind::Ad, "a full-screen ad"},
    };
    for (const Case& c : cases) {
        Screen s;
        if (c.panel_on_top) {
            // Created after the button under the same parent, so it lies on top, and at 400x300 it
            // covers the button entirely.
            engine::SceneObject* panel = s.e.create_object("Panel", s.canvas);
            panel->add_component<engine::RectLayout>()->size = {400, 300};
            panel->add_component<engine::Image>();
        }
        const engine::UiLayout l = s.layout(c.ads);
        EXPECT_EQ(l.hit(640, 360).kind, c.hit) << c.name;
        EXPECT_EQ(l.tappable(*s.button), c.covered.empty()) << c.name;
        EXPECT_EQ(l.covered_by(*s.button), c.covered) << c.name;
    }
}

TEST(UiPointer, AButtonClicksOnAReleaseInsideItAndAnAdTakesTheTapsOnIt) {
    Screen s;
    engine::UiPointer finger;
    const engine::UiLayout plain = s.layout();
    finger.tap(plain, 640, 360);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(s.button->held());
    // Pressed, slid off and let go elsewhere: no click, and no longer held.
    finger.press(plain, 640, 360);
    EXPECT_TRUE(s.button->held());
    // Leaving the button ends the hold at once, before the finger is lifted.
    finger.move(plain, 100, 100);
    EXPECT_FALSE(s.button->held());
    finger.release(plain, 100, 100);
    EXPECT_EQ(s.clicks, 1);

    int banner = 0, closed = 0, ad_taps = 0, answers = 0;
    ScreenAds with_banner;
    with_banner.banners.push_back({engine::BannerPlace::Center, 300, 250, [&] { ++banner; }});
    finger.tap(s.layout(with_banner), 640, 360);
    EXPECT_EQ(banner, 1);
    EXPECT_EQ(s.clicks, 1);

    ScreenAds full;
    full.full_screen = ScreenAds::FullScreen{true, [&] { ++closed; }, [&] { ++ad_taps; }};
    const engine::UiLayout over = s.layout(full);
    finger.tap(over, 640, 360);
    const engine::ScreenRect close = over.ad_close_button();
    // The close button takes this tap for itself: ad_taps stays at the 1 from the tap before.
    finger.tap(over, close.centre_x(), close.centre_y());
    EXPECT_EQ(ad_taps, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(s.clicks, 1);

    ScreenAds form;
    // Weighted so that one sum tells the answers apart: a single no gives 1, and any yes would
    // make it at least 10.
    form.consent = ScreenAds::Consent{true, [&](bool agreed) { answers += agreed ? 10 : 1; }};
    const engine::UiLayout asking = s.layout(form);
    const engine::ScreenRect yes = asking.consent_button(true), no = asking.consent_button(false);
    finger.press(asking, yes.centre_x(), yes.centre_y());
    finger.release(asking, no.centre_x(), no.centre_y());  // slid to the other answer: neither
    finger.tap(asking, no.centre_x(), no.centre_y());
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(s.clicks, 1);
}

}  // namespace

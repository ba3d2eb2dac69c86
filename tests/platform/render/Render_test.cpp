// Pictures drawn offscreen and read back where a fault would show. Every test needs an OpenGL
// context from SDL's offscreen driver (EGL); where none can be made they are skipped with the
// reason.

#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/Consent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Meshes.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"
#include "platform/render/Gl.h"
#include "platform/render/GlStats.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/vehicle_kit/ControlScheme.h"
#include "platform/vehicle_kit/OnScreenControls.h"
#include "platform/vehicle_kit/VehicleInput.h"
#include "support/CaseNames.h"
#include "support/FreshRun.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// The interface tests count on this size: at 640x360 their reference pixels come out at half
// scale, so a label 600 wide covers 300 pixels.
constexpr int kW = 640, kH = 360;

// Channels are widened to int so that the difference of two pixels can go below zero.
struct Pixel {
    int r, g, b;
};

// Each test gets its own renderer and engine, while the window and its context are static and
// outlive them. A test builds a scene, calls draw, then looks at the pixels or at the rectangles
// the interface laid out.
class RenderTest : public ::testing::Test {
protected:
    // One context for the whole program: making one costs a good part of a second.
    static void SetUpTestSuite() {
        // This runs once for each suite built on the fixture, RedBox included. An open window is
        // reused, and a failure already recorded is kept rather than tried again.
        if (window || !window_error.empty()) return;
        render::WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        o.vsync = false;
        window = render::Window::open(o, window_error);
    }
    void SetUp() override {
        // Skipping here keeps the test body from running. TearDown still runs and finds both
        // pointers null.
        if (!window) GTEST_SKIP() << "no OpenGL context can be made here: " << window_error;
        std::string error;
        renderer = std::make_unique<render::Renderer>(HH_ASSETS_DIR);
        ASSERT_TRUE(renderer->init(error)) << error;
        renderer->set_size(window->width(), window->height());
        engine = std::make_unique<engine::Engine>(HH_ASSETS_DIR);
        // Quality level and skybox are static settings, so what an earlier test left behind has to
        // be put back before each test.
        engine::QualitySettings::set_level(4);
        engine::RenderSettings::set_skybox(nullptr);
    }
    // The engine goes first, while the renderer that drew it still exists. The window stays open
    // for the next test.
    void TearDown() override {
        engine.reset();
        renderer.reset();
    }

    // Advances the engine by a 60th of a second, renders it and replaces the pixel copy. The
    // readers below see the last draw only, so a scene change needs another call before it shows
    // in them.
    void draw() {
        engine->tick(1.0 / 60);
        renderer->draw(*engine);
        pixels = window->read_pixels();
    }
    Pixel at(int x, int y) const {
        // Rows are packed without padding, three bytes to a pixel, with the top row first. Pixel
        // (320, 180) starts at byte (180 * 640 + 320) * 3 = 346560. The position must lie inside
        // the window, as nothing checks it here.
        const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Pixels inside the rectangle that differ from `bg` by more than a little.
    int differing(const render::PixelRect& r, Pixel bg) const {
        int n = 0;
        // Edges are cut to whole pixels and the far edge is left out: x 10.5 with width 20 covers
        // columns 10 to 29. The rectangle has to stay within the window.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                const Pixel p = at(x, y);
                // The three channel differences are added up, so 10 in each makes 30 and does not
                // count yet, while 31 in a single channel does.
                if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 30) ++n;
            }
        return n;
    }

    SceneObject* canvas() {
        SceneObject* c = engine->create_object("Canvas");
        c->add_component<engine::RectLayout>();
        return c;
    }
    // Position and size are in reference pixels. Anchors and pivot keep their defaults, which
    // place the element by its centre from the middle of its parent, with y pointing up.
    SceneObject* element(SceneObject* parent, const char* name, Vec2 position, Vec2 size) {
        SceneObject* o = engine->create_object(name, parent);
        auto* r = o->add_component<engine::RectLayout>();
        r->anchored_position = position;
        r->size = size;
        return o;
    }
    // The camera stays at the origin without rotation, so objects at positive z are in front of
    // it.
    SceneObject* camera_looking_along_z() {
        SceneObject* cam = engine->create_object("Camera");
        cam->add_component<engine::Camera>();
        return cam;
    }

    static inline std::unique_ptr<render::Window> window;
    static inline std::string window_error;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<engine::Engine> engine;
    // Empty until the first draw, so at and differing must not be called before it.
    std::vector<unsigned char> pixels;
};

TEST_F(RenderTest, AnEmptySceneClearsToTheSkyColour) {
    draw();
    // The default day sky meets the horizon (#e6f6ff) at the centre and is bluer above.
    const Pixel c = at(kW / 2, kH / 2);
    EXPECT_NEAR(c.r, 0xe6, 6);
    EXPECT_NEAR(c.g, 0xf6, 6);
    EXPECT_NEAR(c.b, 0xff, 6);
    // A bluer sky shows as less red: near the top edge the red channel must be at least 21 below
    // the centre's.
    EXPECT_LT(at(kW / 2, 2).r, c.r - 20);
}

// Looking at the sun: its disc is at the middle of the picture, a small one, the glow around it.
TEST_F(RenderTest, TheSunsDiscShowsWhereTheSunIs) {
    SceneObject* cam = camera_looking_along_z();
    cam->set_local_rotation(engine::Quat::from_euler({-20, 0, 0}));  // up into the sky
    SceneObject* sun = engine->create_object("Sun");
    sun->set_local_rotation(engine::Quat::from_euler({20, 180, 0}));  // shining back at the camera
    sun->add_component<engine::Light>();
    draw();
    auto sum = [](Pixel p) { return p.r + p.g + p.b; };
    const int centre = sum(at(kW / 2, kH / 2)), near = sum(at(kW / 2 + 60, kH / 2)),
              far = sum(at(kW / 2 + 300, kH / 2));
    EXPECT_GT(centre, 750) << "the disc is white";
    EXPECT_LT(near, centre - 30) << "10 degrees off the disc is gone";
    EXPECT_GT(near, far) << "the glow fades away from the sun";
}

// Each quality level takes its own path (shadow map size, samples, render scale).
class RedBox : public RenderTest, public ::testing::WithParamInterface<int> {
protected:
    // At the case's quality level (every path, even where the driver rasterizes in software): an
    // unlit red box 5 m ahead of a camera looking along z.
    SceneObject* red_box_ahead() {
        engine::QualitySettings::set_level(GetParam());
        renderer->world().set_software(false);
        camera_looking_along_z();
        SceneObject* box = engine->create_object("Box");
        box->set_local_position({0, 0, 5});
        box->add_component<engine::MeshFilter>()->shared_mesh = engine::make_builtin_mesh("Box");
        auto material = std::make_shared<engine::Material>();
        material->color = {1, 0, 0, 1};
        material->unlit = true;
        box->add_component<engine::MeshRenderer>()->shared_material = material;
        return box;
    }
};

TEST_P(RedBox, InFrontOfTheCameraCoversTheCentrePixel) {
    SceneObject* box = red_box_ahead();
    SceneObject* sun = engine->create_object("Sun");
    sun->set_local_rotation(engine::Quat::from_euler({50, 30, 0}));
    sun->add_component<engine::Light>();
    draw();
    const Pixel c = at(kW / 2, kH / 2);
    EXPECT_GT(c.r, 240);
    EXPECT_LT(c.g, 20);
    EXPECT_LT(c.b, 20);
    // ...and not the corner, which still shows sky.
    EXPECT_GT(at(4, 4).b, 200);
    EXPECT_EQ(renderer->world().stats().drawn, 1);

    // Behind the camera it is culled and draws nothing.
    box->set_local_position({0, 0, -5});
    draw();
    EXPECT_EQ(renderer->world().stats().drawn, 0);
    EXPECT_GT(at(kW / 2, kH / 2).b, 200);
}

INSTANTIATE_TEST_SUITE_P(Quality, RedBox, ::testing::Range(0, 6), [](const auto& info) {
    return testsupport::case_name(engine::QualitySettings::at(info.param).name);
});

// What a frame asks of the GPU, counted at the calls: a box adds its triangles (its own pass and
// the shadow map's); the shadow maps' depth does not count as shading, so a picture of sky and
// one box is shaded about once a pixel; the maps' memory follows their size as the quality
// changes.
TEST_F(RenderTest, TheGpuFiguresCountWhatTheFrameAsks) {
    render::gl_stats::enable();
    camera_looking_along_z();
    SceneObject* sun = engine->create_object("Sun");
    sun->set_local_rotation(engine::Quat::from_euler({50, 30, 0}));
    sun->add_component<engine::Light>();
    draw();
    const render::GpuFrameStats sky = renderer->gpu_stats();
    EXPECT_GT(sky.draw_calls, 0);
    EXPECT_NEAR(sky.overdraw, 1.0, 0.01);

    SceneObject* box = engine->create_object("Box");
    box->set_local_position({0, 0, 5});
    box->add_component<engine::MeshFilter>()->shared_mesh = engine::make_builtin_mesh("Box");
    box->add_component<engine::MeshRenderer>()->shared_material = std::make_shared<engine::Material>();
    draw();
    const render::GpuFrameStats one = renderer->gpu_stats();
    EXPECT_EQ(one.triangles - sky.triangles, 2 * 12);
    EXPECT_GT(one.draw_calls, sky.draw_calls);
    EXPECT_NEAR(one.overdraw, 1.0, 0.01);
    const auto map_bytes = [](int level) {
        const auto side = static_cast<std::size_t>(engine::QualitySettings::at(level).shadow_resolution);
        return 2 * side * side * 4;  // the still casters' map and the whole one
    };
    EXPECT_GE(one.texture_bytes, map_bytes(4));

    engine::QualitySettings::set_level(1);
    draw();
    const render::GpuFrameStats low = renderer->gpu_stats();
    EXPECT_EQ(one.texture_bytes - low.texture_bytes, map_bytes(4) - map_bytes(1));  // made anew, not added
}

TEST(GpuBudget, SaysWhichFiguresAreOver) {
    render::GpuFrameStats s;
    s.draw_calls = 150;
    s.triangles = 250'000;
    s.texture_bytes = std::size_t(128) << 20;
    s.overdraw = 2.5;
    EXPECT_EQ(render::gl_stats::over_budget(s), "");  // at the budget is within it
    s.draw_calls = 238;
    s.overdraw = 3.52;
    EXPECT_EQ(render::gl_stats::over_budget(s), "draw calls 238 > 150; overdraw 3.52 > 2.50");
    s.draw_calls = 10;
    s.triangles = 300'000;
    s.buffer_bytes = std::size_t(2) << 20;
    EXPECT_EQ(render::gl_stats::over_budget(s),
              "triangles 300.0 k > 250.0 k; GPU memory 130.0 MiB > 128.0 MiB; "
              "overdraw 3.52 > 2.50");
}

// A world drawn at a lower render scale is scaled up to the whole window in every frame: in the
// frame a full-screen cover (a loading screen) goes away, and at every level of the list.
TEST_P(RedBox, IsDrawnInTheFrameAFullScreenCoverGoesAway) {
    red_box_ahead();
    SceneObject* cover = element(canvas(), "Cover", {}, {0, 0});
    cover->get_component<engine::RectLayout>()->anchor_min = {0, 0};
    cover->get_component<engine::RectLayout>()->anchor_max = {1, 1};
    cover->add_component<engine::Image>()->color = {0, 0, 1, 1};
    draw();
    draw();
    EXPECT_GT(at(kW / 2, kH / 2).b, 240);  // the cover
    cover->set_active(false);
    draw();
    const Pixel c = at(kW / 2, kH / 2);
    EXPECT_GT(c.r, 240);  // the box, not what the window held before
    EXPECT_LT(c.b, 20);
    // Every corner shows sky (pale, not the cover's blue, not black): the picture fills the
    // window, whatever its scale.
    for (const auto& [x, y] : {std::pair{2, 2}, {kW - 3, 2}, {2, kH - 3}, {kW - 3, kH - 3}}) {
        EXPECT_GT(at(x, y).r, 100) << x << "," << y;
        EXPECT_GT(at(x, y).b, 150) << x << "," << y;
    }
}

TEST_F(RenderTest, ALabelsTextAppearsInsideItsRectangle) {
    SceneObject* c = canvas();
    SceneObject* bg = element(c, "Background", {}, {0, 0});
    // Anchors at opposite corners with a size of zero stretch the element over the whole canvas.
    // That gives the pixel counts below a plain black ground.
    bg->get_component<engine::RectLayout>()->anchor_min = {0, 0};
    bg->get_component<engine::RectLayout>()->anchor_max = {1, 1};
    bg->add_component<engine::Image>()->color = {0, 0, 0, 1};
    SceneObject* label = element(c, "Label", {0, 100}, {600, 80});
    auto* text = label->add_component<engine::TextLabel>();
    text->text = "Herd Hauler";
    text->font_size = 48;
    draw();
    const auto r = renderer->ui().rect_of(*label);
    ASSERT_TRUE(r);
    // 600x80 reference pixels at half scale, 100 up from the centre.
    EXPECT_NEAR(r->w, 300, 0.5);
    // Window y runs downwards, so 100 reference pixels up means 50 pixels less than the middle
    // row.
    EXPECT_NEAR(r->y + r->h / 2, kH / 2 - 50, 0.5);
    EXPECT_GT(differing(*r, {0, 0, 0}), 200);
    // The label covers rows 110 to 150. This strip, from row 154 to 194 and as wide as the window,
    // must stay black, which catches text that spills out below.
    EXPECT_EQ(differing({0, r->y + r->h + 4, static_cast<float>(kW), 40}, {0, 0, 0}), 0);

    // With the text gone the same rectangle must be wholly black, which shows that the pixels
    // counted before came from the letters.
    text->text = "";
    draw();
    EXPECT_EQ(differing(*r, {0, 0, 0}), 0);
}

TEST_F(RenderTest, ALabelsShadowShowsWhiteWordsOnAWhiteGround) {
    SceneObject* c = canvas();
    SceneObject* bg = element(c, "Background", {}, {0, 0});
    bg->get_component<engine::RectLayout>()->anchor_min = {0, 0};
    bg->get_component<engine::RectLayout>()->anchor_max = {1, 1};
    bg->add_component<engine::Image>()->color = {1, 1, 1, 1};
    SceneObject* label = element(c, "Label", {0, 0}, {600, 80});
    auto* text = label->add_component<engine::TextLabel>();
    text->text = "Choose your truck";
    text->font_size = 48;
    text->color = {1, 1, 1, 1};
    draw();
    const auto r = renderer->ui().rect_of(*label);
    ASSERT_TRUE(r);
    EXPECT_EQ(differing(*r, {255, 255, 255}), 0);  // no shadow: the words are lost
    text->shadow = true;
    draw();
    EXPECT_GT(differing(*r, {255, 255, 255}), 100);
}

TEST_F(RenderTest, AHiddenPanelDrawsNothing) {
    SceneObject* c = canvas();
    SceneObject* bg = element(c, "Background", {}, {0, 0});
    bg->get_component<engine::RectLayout>()->anchor_min = {0, 0};
    bg->get_component<engine::RectLayout>()->anchor_max = {1, 1};
    bg->add_component<engine::Image>()->color = {0, 0, 0, 1};
    SceneObject* panel = element(c, "Panel", {0, 0}, {800, 500});
    panel->add_component<engine::Image>()->color = {1, 1, 1, 1};
    SceneObject* label = element(panel, "Title", {0, 150}, {600, 80});
    label->add_component<engine::TextLabel>()->text = "Settings";
    draw();
    const render::PixelRect whole{0, 0, kW, kH};
    // The panel is 400x250 pixels on screen, about 100000 in all, so the limit leaves plenty of
    // room for the title drawn over it.
    EXPECT_GT(differing(whole, {0, 0, 0}), 10000);
    // Only the panel is switched off. Its title is a child and has to vanish with it.
    panel->set_active(false);
    draw();
    EXPECT_EQ(differing(whole, {0, 0, 0}), 0);
}

TEST_F(RenderTest, APressReachesTheTopmostButtonAndClicksOnReleaseInside) {
    SceneObject* c = canvas();
    // The listeners hold references to these locals, so no click may be raised after the test body
    // ends.
    int clicks = 0, covered_clicks = 0;
    SceneObject* button = element(c, "Play", {-200, 0}, {300, 120});
    button->add_component<engine::Image>()->color = {0.95f, 0.6f, 0.1f, 1};
    button->add_component<engine::Button>()->on_click.add_listener([&] { ++clicks; });
    // A second button under a panel drawn after it: presses land on the panel.
    SceneObject* covered = element(c, "Covered", {250, 0}, {300, 120});
    covered->add_component<engine::Image>();
    covered->add_component<engine::Button>()->on_click.add_listener([&] { ++covered_clicks; });
    // Shares its centre with the covered button and is larger on each side, so no part of that
    // button is left open. Being half transparent does not let a press through.
    SceneObject* cover = element(c, "Cover", {250, 0}, {400, 200});
    cover->add_component<engine::Image>()->color = {0, 0, 0, 0.5f};
    draw();
    auto& ui = renderer->ui();
    const auto r = ui.rect_of(*button);
    ASSERT_TRUE(r);
    const float cx = r->x + r->w / 2, cy = r->y + r->h / 2;

    struct Case {
        const char* what;
        float press_x, press_y, release_x, release_y;
        int clicks;
    };
    // On screen the button is 150x60 around (220, 180), so it spans x 145 to 295 and y 150 to 210.
    // The release outside lands at x 325 and the press outside at x 115. Only a press and a
    // release that are both inside count.
    const Case cases[] = {
        {"press and release at the centre", cx, cy, cx, cy, 1},
        {"press and release outside", cx, r->y - 10, cx, r->y - 10, 0},
        {"press inside, release outside", cx, cy, r->x + r->w + 30, cy, 0},
        {"press outside, release inside", r->x - 30, cy, cx, cy, 0},
    };
    for (const Case& k : cases) {
        // Each row expects its own count, not a running total.
        clicks = 0;
        ui.pointer_pressed(k.press_x, k.press_y);
        ui.pointer_moved(k.release_x, k.release_y);
        ui.pointer_released(k.release_x, k.release_y);
        EXPECT_EQ(clicks, k.clicks) << k.what;
    }
    const auto rc = ui.rect_of(*covered);
    ASSERT_TRUE(rc);
    ui.pointer_pressed(rc->x + rc->w / 2, rc->y + rc->h / 2);
    ui.pointer_released(rc->x + rc->w / 2, rc->y + rc->h / 2);
    EXPECT_EQ(covered_clicks, 0);

    // A button that is not interactable takes the press and does nothing.
    clicks = 0;
    button->get_component<engine::Button>()->interactable = false;
    draw();
    // The same press and release as in the first row of the table, which did count as a click.
    ui.pointer_pressed(cx, cy);
    ui.pointer_released(cx, cy);
    EXPECT_EQ(clicks, 0);
}

TEST_F(RenderTest, AnchorsScaleTheReferenceCanvasToTheWindow) {
    SceneObject* c = canvas();
    SceneObject* corner = element(c, "Coins", {-20, -20}, {200, 60});
    auto* rl = corner->get_component<engine::RectLayout>();
    // With the pivot in the same corner as the anchors, the position is the offset of the
    // element's own top right corner: 20 to the left and 20 down.
    rl->anchor_min = rl->anchor_max = rl->pivot = {1, 1};  // top right
    SceneObject* bar = element(c, "Bar", {0, 30}, {-100, 40});
    auto* bl = bar->get_component<engine::RectLayout>();
    // When the anchors are apart, the size is added to the span between them. The canvas is 1280
    // reference pixels wide, so -100 leaves 1180, which is 590 on screen.
    bl->anchor_min = {0, 0};
    bl->anchor_max = {1, 0};  // stretched along the bottom, 50 px in from each side
    bl->pivot = {0.5f, 0};
    draw();
    const auto rc = renderer->ui().rect_of(*corner);
    const auto rb = renderer->ui().rect_of(*bar);
    ASSERT_TRUE(rc && rb);
    EXPECT_NEAR(rc->x + rc->w, kW - 10, 0.5);  // 20 reference pixels at half scale
    EXPECT_NEAR(rc->y, 10, 0.5);
    EXPECT_NEAR(rc->w, 100, 0.5);
    EXPECT_NEAR(rb->x, 25, 0.5);
    EXPECT_NEAR(rb->w, kW - 50, 0.5);
    // The pivot sits on the bottom edge, so the 30 reference pixels lift that edge 15 pixels off
    // the bottom of the window.
    EXPECT_NEAR(rb->y + rb->h, kH - 15, 0.5);
}

TEST_F(RenderTest, AMissingTextureIsReportedOnceAndDrawnAsAPlainColour) {
    // The console is shared and may hold lines from earlier tests, so counting starts at its
    // present size.
    const std::size_t from = engine::Console::instance().size();
    SceneObject* c = canvas();
    SceneObject* icon = element(c, "Icon", {}, {200, 200});
    auto* image = icon->add_component<engine::Image>();
    image->color = {0, 1, 0, 1};
    image->sprite = std::make_shared<engine::Sprite>();
    image->sprite->file = "textures/no-such-picture.png";
    draw();
    // The second draw meets the same missing file and must not report it again.
    draw();
    const auto lines = engine::Console::instance().lines();
    int reports = 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].text.find("textures/no-such-picture.png") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
    // With no picture to show, the image's own green has to fill the rectangle.
    const Pixel p = at(kW / 2, kH / 2);
    EXPECT_LT(p.r, 10);
    EXPECT_GT(p.g, 245);
}

TEST_F(RenderTest, APictureFileIsDrawnWithItsOwnPixels) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "hh-render-texture.png";
    std::vector<unsigned char> px(4 * 4 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4)
        px[i] = 200, px[i + 1] = 40, px[i + 2] = 90, px[i + 3] = 255;
    ASSERT_TRUE(stbi_write_png(file.c_str(), 4, 4, 4, px.data(), 16));
    const std::size_t from = engine::Console::instance().size();
    SceneObject* icon = element(canvas(), "Icon", {}, {200, 200});
    auto* image = icon->add_component<engine::Image>();
    image->sprite = std::make_shared<engine::Sprite>();
    image->sprite->file = std::filesystem::relative(file, HH_ASSETS_DIR).string();
    draw();
    std::filesystem::remove(file);
    for (std::size_t i = from; i < engine::Console::instance().lines().size(); ++i)
        EXPECT_EQ(engine::Console::instance().lines()[i].text.find("hh-render-texture"), std::string::npos)
            << engine::Console::instance().lines()[i].text;
    const Pixel p = at(kW / 2, kH / 2);
    EXPECT_NEAR(p.r, 200, 3);
    EXPECT_NEAR(p.g, 40, 3);
    EXPECT_NEAR(p.b, 90, 3);
}

TEST_F(RenderTest, AShaderThatDoesNotCompileGivesItsLog) {
    std::string error;
    // The vertex source is well formed, so the failure must come from the fragment stage, which
    // the message has to name. This needs the context that SetUp checks for, but no scene.
    const GLuint p = render::build_program("broken", "void main() { gl_Position = vec4(0.0); }",
                                           "void main() { this is not glsl; }", error);
    EXPECT_EQ(p, 0u);
    EXPECT_NE(error.find("shader \"broken\" (fragment) does not compile"), std::string::npos) << error;
    EXPECT_GT(error.size(), 50u) << "the driver's log follows the first line";
}

}  // namespace

namespace {

TEST_F(RenderTest, AMeshThatCodeEditsIsDrawnAsEdited) {
    camera_looking_along_z();
    SceneObject* sea = engine->create_object("Sea");
    sea->set_local_position({0, 0, 4});
    auto* filter = sea->add_component<engine::MeshFilter>();
    filter->shared_mesh = engine::make_builtin_mesh("Quad");
    auto material = std::make_shared<engine::Material>();
    material->color = {0.16f, 0.56f, 0.85f, 1};
    material->unlit = true;
    sea->add_component<engine::MeshRenderer>()->shared_material = material;
    draw();
    EXPECT_LT(at(kW / 2, kH / 2).r, 60);
    // Moved a metre to the right (78 pixels at 4 m), the quad leaves the centre.
    for (Vec3& v : filter->mesh().vertices) v.x += 1.0f;
    draw();
    EXPECT_GT(at(kW / 2, kH / 2).r, 200);
    EXPECT_LT(at(kW / 2 + 78, kH / 2).r, 60);
    // Filled on demand: the draw of a frame that marked the mesh stale runs the filler first,
    // once; a frame that did not leaves it alone.
    int fills = 0;
    filter->set_filler([&] {
        ++fills;
        for (Vec3& v : filter->mesh().vertices) v.x -= 1.0f;
    });
    filter->mark_stale();
    draw();
    EXPECT_EQ(fills, 1);
    EXPECT_LT(at(kW / 2, kH / 2).r, 60);
    draw();
    EXPECT_EQ(fills, 1);
    EXPECT_LT(at(kW / 2, kH / 2).r, 60);
}

TEST_F(RenderTest, AHeldButtonSaysSoUntilTheRelease) {
    SceneObject* c = canvas();
    // On screen the pedal spans x 530 to 610 and y 265 to 345, so the press lands at (540, 275)
    // and the slide ends outside, at x 490.
    SceneObject* pedal = element(c, "Throttle", {500, -250}, {160, 160});
    pedal->add_component<engine::Image>();
    auto* b = pedal->add_component<engine::Button>();
    int downs = 0, ups = 0;
    b->on_down.add_listener([&] { ++downs; });
    b->on_up.add_listener([&] { ++ups; });
    draw();
    const auto r = renderer->ui().rect_of(*pedal);
    ASSERT_TRUE(r);
    renderer->ui().pointer_pressed(r->x + 10, r->y + 10);
    EXPECT_TRUE(b->held());
    draw();
    EXPECT_TRUE(b->held());
    renderer->ui().pointer_moved(r->x - 40, r->y + 10);  // slid off
    draw();
    EXPECT_FALSE(b->held());
    renderer->ui().pointer_moved(r->x + 20, r->y + 10);  // and back on
    EXPECT_TRUE(b->held());
    renderer->ui().pointer_released(r->x + 20, r->y + 10);
    EXPECT_FALSE(b->held());
    // Sliding off raises an up and sliding back on raises a down, so one press and one release of
    // the pointer make two of each.
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
}

}  // namespace

namespace {

// A box floats above the camera, which looks straight down at lit ground; the sun, nearly
// overhead, throws the box's shadow across the middle of the picture.
class Shadow : public RenderTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    SceneObject* set_up_shadow_scene() {
        SceneObject* cam = camera_looking_along_z();
        cam->set_local_position({0, 3, 0});
        cam->set_local_rotation(engine::Quat::from_euler({90, 0, 0}));
        SceneObject* ground = engine->create_object("Ground");
        ground->set_local_scale({40, 1, 40});
        ground->add_component<engine::MeshFilter>()->shared_mesh = engine::make_builtin_mesh("Plane");
        ground->add_component<engine::MeshRenderer>();
        SceneObject* box = engine->create_object("Box");
        box->set_local_position({0, 6, 0});
        box->set_local_scale({2, 2, 2});
        box->add_component<engine::MeshFilter>()->shared_mesh = engine::make_builtin_mesh("Box");
        box->add_component<engine::MeshRenderer>();
        SceneObject* sun = engine->create_object("Sun");
        sun->set_local_rotation(engine::Quat::from_euler({85, 0, 0}));
        sun->add_component<engine::Light>();
        return box;
    }
    static int brightness(Pixel p) { return p.r + p.g + p.b; }
};

// At every level, drawn as a software rasterizer draws it (one shadow lookup, light per vertex)
// and as the level asks.
TEST_P(Shadow, FallsUnderTheCasterAndFollowsItWhenItMoves) {
    engine::QualitySettings::set_level(std::get<0>(GetParam()));
    renderer->world().set_software(std::get<1>(GetParam()));
    SceneObject* box = set_up_shadow_scene();
    draw();
    const int centre = brightness(at(kW / 2, kH / 2)), corner = brightness(at(20, 20));
    if (engine::QualitySettings::current().shadow_resolution == 0) {
        EXPECT_NEAR(centre, corner, 15) << "no shadows at this level";
        return;
    }
    EXPECT_LT(centre, corner - 60) << "the centre lies in the box's shadow";
    // Moved aside (the picture otherwise unchanged), the box takes its shadow with it.
    box->set_local_position({12, 6, 0});
    draw();
    EXPECT_NEAR(brightness(at(kW / 2, kH / 2)), corner, 15);
    box->set_local_position({0, 6, 0});
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_LT(brightness(at(kW / 2, kH / 2)), corner - 60);
    // Kept still, the box goes into the map of still casters, drawn once; its shadow stays, and
    // moving it again takes the shadow along at once.
    for (int i = 0; i < 60; ++i) draw();
    EXPECT_GT(renderer->world().stats().static_groups, 0);
    EXPECT_EQ(renderer->world().stats().static_shadow_draws, 0) << "nothing changed: the map is kept";
    EXPECT_LT(brightness(at(kW / 2, kH / 2)), corner - 60);
    box->set_local_position({12, 6, 0});
    draw();
    EXPECT_NEAR(brightness(at(kW / 2, kH / 2)), corner, 15);
    // Moving on over the still ground, it leaves no shadow behind.
    for (const float x : {0.f, 12.f, 0.f, 12.f}) {
        box->set_local_position({x, 6, 0});
        draw();
        if (x == 0)
            EXPECT_LT(brightness(at(kW / 2, kH / 2)), corner - 60);
        else
            EXPECT_NEAR(brightness(at(kW / 2, kH / 2)), corner, 15);
    }
}

// A large mesh (the ground, a house) is drawn into the still casters' map as it is, not merged.
TEST_F(Shadow, ALargeStillCasterTakesItsShadowAlongWhenItMoves) {
    SceneObject* box = set_up_shadow_scene();
    box->get_component<engine::MeshFilter>()->shared_mesh = engine::make_grid_mesh(20, 1);  // 441 vertices
    for (int i = 0; i < 60; ++i) draw();
    const int corner = brightness(at(20, 20));
    EXPECT_LT(brightness(at(kW / 2, kH / 2)), corner - 60);
    box->set_local_position({12, 6, 0});
    draw();
    EXPECT_NEAR(brightness(at(kW / 2, kH / 2)), corner, 15);
}

INSTANTIATE_TEST_SUITE_P(Quality, Shadow, ::testing::Combine(::testing::Range(0, 6), ::testing::Bool()),
                         [](const auto& info) {
                             return testsupport::case_name(
                                 std::string(engine::QualitySettings::at(std::get<0>(info.param)).name) +
                                 (std::get<1>(info.param) ? " software" : " as asked"));
                         });

TEST_F(RenderTest, EveryVariantOfTheMeshShaderCompiles) {
    std::string error;
    EXPECT_TRUE(renderer->world().build_all_mesh_programs(error)) << error;
}

}  // namespace

namespace {

// Small meshes are merged on the CPU; large ones are drawn instanced. Both, several of each,
// must land where their objects are, in their own colours.
TEST_F(RenderTest, SmallAndLargeMeshesAreDrawnWhereTheirObjectsAre) {
    SceneObject* cam = camera_looking_along_z();
    cam->set_local_position({0, 6, 0});
    cam->set_local_rotation(engine::Quat::from_euler({90, 0, 0}));  // looking down
    auto grid = engine::make_grid_mesh(20, 1);                      // 441 vertices
    auto box = engine::make_builtin_mesh("Box");
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i)
        for (int large = 0; large < 2; ++large) {
            SceneObject* o = engine->create_object("Piece");
            // Columns by colour, a row for each path; screen right is +x, screen up is +z.
            o->set_local_position({(i - 1) * 2.0f, 0, large ? -1.0f : 1.0f});
            o->add_component<engine::MeshFilter>()->shared_mesh = large ? grid : box;
            auto material = std::make_shared<engine::Material>();
            material->color = colours[i];
            material->unlit = true;
            o->add_component<engine::MeshRenderer>()->shared_material = material;
        }
    // 6 m up with a 60° view, a metre is kH / (2 * 6 * tan 30°) pixels.
    const float px = kH / (12 * std::tan(3.14159265f / 6));
    auto check = [&](const char* when) {
        for (int i = 0; i < 3; ++i)
            for (int large = 0; large < 2; ++large) {
                const Pixel p = at(static_cast<int>(kW / 2 + (i - 1) * 2 * px),
                                   static_cast<int>(kH / 2 + (large ? 1 : -1) * px));
                EXPECT_GT(i == 0   ? p.r
                          : i == 1 ? p.g
                                   : p.b,
                          200)
                    << "piece " << i << (large ? " (large) " : " (small) ") << when;
                EXPECT_LT((i == 0 ? p.g : p.r) + (i == 2 ? p.g : p.b), 40)
                    << "piece " << i << (large ? " (large) " : " (small) ") << when;
            }
    };
    draw();
    check("on the first frame");
    // Kept still, the small ones are drawn from a merged batch kept on the GPU.
    for (int i = 0; i < 60; ++i) draw();
    EXPECT_GT(renderer->world().stats().static_groups, 0);
    check("once still");
}

// A still batch is made again when one of its meshes moves, changes colour or goes away.
TEST_F(RenderTest, AStillBatchFollowsItsMeshes) {
    SceneObject* cam = camera_looking_along_z();
    cam->set_local_position({0, 6, 0});
    cam->set_local_rotation(engine::Quat::from_euler({90, 0, 0}));
    auto box = engine::make_builtin_mesh("Box");
    SceneObject* pieces[2];
    for (int i = 0; i < 2; ++i) {
        pieces[i] = engine->create_object("Piece");
        pieces[i]->set_local_position({i ? 2.0f : -2.0f, 0, 0});
        pieces[i]->add_component<engine::MeshFilter>()->shared_mesh = box;
        pieces[i]->add_component<engine::MeshRenderer>()->material().unlit = true;
        pieces[i]->get_component<engine::MeshRenderer>()->material().color = {1, 0, 0, 1};
    }
    for (int i = 0; i < 60; ++i) draw();
    ASSERT_GT(renderer->world().stats().static_groups, 0);
    const float px = kH / (12 * std::tan(3.14159265f / 6));
    const int left = static_cast<int>(kW / 2 - 2 * px), right = static_cast<int>(kW / 2 + 2 * px);
    EXPECT_GT(at(left, kH / 2).r, 200);
    EXPECT_GT(at(right, kH / 2).r, 200);
    pieces[0]->get_component<engine::MeshRenderer>()->material().color = {0, 0, 1, 1};
    draw();
    EXPECT_GT(at(left, kH / 2).b, 200) << "the new colour shows at once";
    EXPECT_GT(at(right, kH / 2).r, 200);
    pieces[1]->set_local_position({2, 0, 2});
    draw();
    EXPECT_GT(at(right, kH / 2).g, 100) << "the moved piece left its old place";
    EXPECT_GT(at(right, static_cast<int>(kH / 2 - 2 * px)).r, 200) << "and shows at its new one";
    for (int i = 0; i < 60; ++i) draw();
    pieces[1]->set_active(false);
    draw();
    EXPECT_GT(at(right, static_cast<int>(kH / 2 - 2 * px)).g, 100) << "a hidden piece is gone";
    EXPECT_GT(at(left, kH / 2).b, 200);
}

}  // namespace

namespace {

// The consent dialogue as the windowed game shows it: it waits, and the player's click on one of
// its two buttons answers it; a press that slides off a button answers nothing.
TEST_F(RenderTest, AClickOnTheConsentDialogueAnswersIt) {
    namespace ads = platform::ads;
    auto clock = std::make_shared<ads::ManualClock>();
    ads::AdNetworks::reset();
    ads::AdNetworks::use_clock(clock);
    ads::AdNetworks::set_overlay_auto_close(false);
    ASSERT_TRUE(ads::AdNetworks::load_profile(HH_ASSETS_DIR, "consent-required"));
    auto frame = [&] {
        clock->advance(0.5);
        engine::MainThreadQueue::instance().drain();
        draw();
    };
    ads::ConsentRequestParameters game;
    game.DebugSettings.Geography = ads::DebugGeography::EEA;
    ads::ConsentInformation::Update(game, [](std::optional<ads::FormError>) {});
    frame();
    std::shared_ptr<ads::ConsentForm> form;
    ads::ConsentForm::Load(
        [&](std::shared_ptr<ads::ConsentForm> f, std::optional<ads::FormError>) { form = f; });
    frame();
    ASSERT_TRUE(form);
    int dismissed = 0;
    form->Show([&](std::optional<ads::FormError> e) { dismissed += e ? 100 : 1; });
    frame();
    const render::PixelRect agree = renderer->ui().consent_button_rect(true),
                            decline = renderer->ui().consent_button_rect(false);
    const Pixel bg = at(static_cast<int>(agree.x + 4), static_cast<int>(agree.y - 10));
    EXPECT_GT(differing(agree, bg), static_cast<int>(agree.w * agree.h / 2)) << "the button is drawn";

    // Pressed on "Do not consent", released on "Consent": nothing.
    renderer->ui().pointer_pressed(decline.x + decline.w / 2, decline.y + decline.h / 2);
    renderer->ui().pointer_released(agree.x + agree.w / 2, agree.y + agree.h / 2);
    frame();
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(ads::AdNetworks::consent_form());

    renderer->ui().pointer_pressed(agree.x + agree.w / 2, agree.y + agree.h / 2);
    renderer->ui().pointer_released(agree.x + agree.w / 2, agree.y + agree.h / 2);
    frame();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(ads::AdNetworks::consent_form());
    EXPECT_EQ(ads::AdNetworks::consent_agreed(), std::optional<bool>(true));
    EXPECT_EQ(ads::ConsentInformation::GetConsentStatus(), ads::ConsentStatus::Obtained);
    ads::AdNetworks::reset();
    ads::AdNetworks::set_overlay_auto_close(true);
    ads::AdNetworks::use_clock(std::make_shared<ads::SteadyClock>());
}

}  // namespace

namespace {

// A finger on the on-screen wheel turns it as far as the finger goes round its centre, steers
// in proportion, and the wheel turns back to the middle once let go.
TEST_F(RenderTest, TheOnScreenWheelTurnsWithTheFingerAndSpringsBack) {
    vehicle_kit::ControlScheme::set(vehicle_kit::MobileControlScheme::SteeringWheel);
    SceneObject* c = canvas();
    SceneObject* controls_object = element(c, "DrivingControls", {0, 0}, {1280, 720});
    auto* controls = controls_object->add_component<vehicle_kit::OnScreenControls>();
    SceneObject* panel = element(controls_object, "SteeringWheel", {0, 0}, {1280, 720});
    SceneObject* wheel = element(panel, "Wheel", {-300, 0}, {240, 240});
    wheel->add_component<engine::Image>();
    controls->steering_wheel = engine::Ref<SceneObject>(panel);
    controls->wheel_lock = 270;
    draw();
    const auto r = renderer->ui().rect_of(*wheel);
    ASSERT_TRUE(r);
    const float cx = r->x + r->w / 2, cy = r->y + r->h / 2, reach = r->w * 0.4f;
    auto steer = [&] {
        vehicle_kit::VehicleInput v;
        vehicle_kit::WalkInput w;
        controls->poll(v, w);
        return v.steer;
    };

    // From the top of the wheel round to its right side and on to its bottom: 180° clockwise.
    renderer->ui().pointer_pressed(cx, cy - reach);
    renderer->ui().pointer_moved(cx + reach, cy);
    renderer->ui().pointer_moved(cx, cy + reach);
    EXPECT_NEAR(controls->wheel_angle(), 180, 1);
    EXPECT_NEAR(steer(), 180.f / 270, 0.01);
    draw();
    // The picture turns with it: the wheel's own rotation says 180° clockwise.
    EXPECT_NEAR(std::abs(wheel->local_rotation().z), 1, 0.01);
    // On past the lock it stops at full steer; crossing the ±180° line is no jump the other way.
    renderer->ui().pointer_moved(cx - reach, cy);
    renderer->ui().pointer_moved(cx, cy - reach);
    EXPECT_NEAR(controls->wheel_angle(), 270, 1);
    EXPECT_NEAR(steer(), 1, 0.01);
    // Back anticlockwise, then let go: it returns to the middle within half a second.
    renderer->ui().pointer_moved(cx - reach, cy);
    EXPECT_NEAR(controls->wheel_angle(), 180, 1);
    renderer->ui().pointer_released(cx - reach, cy);
    for (int i = 0; i < 30; ++i) draw();
    EXPECT_EQ(controls->wheel_angle(), 0);
    EXPECT_EQ(steer(), 0);

    // A press outside the wheel's circle (its square's corner) does not take hold of it.
    renderer->ui().pointer_pressed(r->x + 2, r->y + 2);
    renderer->ui().pointer_moved(cx + reach, cy);
    renderer->ui().pointer_released(cx + reach, cy);
    EXPECT_EQ(controls->wheel_angle(), 0);
    vehicle_kit::ControlScheme::set(vehicle_kit::MobileControlScheme::TouchButtons);
}

}  // namespace

namespace {

// A finger held on the on-foot stick walks in proportion to how far it is from the middle (up is
// ahead), never more than full, moves the knob with it, and lets go on release.
TEST_F(RenderTest, TheOnScreenStickWalksWithTheFingerAndLetsGo) {
    SceneObject* c = canvas();
    SceneObject* base = element(c, "Joystick", {-400, -150}, {200, 200});
    base->add_component<engine::Image>();
    auto* stick = base->add_component<vehicle_kit::OnScreenStick>();
    SceneObject* knob = element(base, "Knob", {0, 0}, {80, 80});
    knob->add_component<engine::Image>()->raycast_target = false;
    stick->knob = engine::Ref<SceneObject>(knob);
    stick->knob_travel = 50;
    draw();
    const auto r = renderer->ui().rect_of(*base);
    ASSERT_TRUE(r);
    const float cx = r->x + r->w / 2, cy = r->y + r->h / 2, radius = r->w / 2;
    auto walk = [&] {
        vehicle_kit::VehicleInput v;
        vehicle_kit::WalkInput w;
        stick->poll(v, w);
        return w;
    };

    // Half way up: half ahead, the knob half way to the top.
    renderer->ui().pointer_pressed(cx, cy - radius / 2);
    EXPECT_NEAR(walk().forward, 0.5f, 0.01f);
    EXPECT_NEAR(walk().turn, 0, 0.01f);
    EXPECT_NEAR(knob->get_component<engine::RectLayout>()->anchored_position.y, 25, 0.5f);
    // Dragged far past the right edge: full turn, cut back to the edge.
    renderer->ui().pointer_moved(cx + radius * 3, cy);
    EXPECT_NEAR(walk().turn, 1, 0.01f);
    EXPECT_NEAR(walk().forward, 0, 0.01f);
    // Down and left, inside: back and left in proportion.
    renderer->ui().pointer_moved(cx - radius * 0.3f, cy + radius * 0.4f);
    EXPECT_NEAR(walk().turn, -0.3f, 0.01f);
    EXPECT_NEAR(walk().forward, -0.4f, 0.01f);
    renderer->ui().pointer_released(cx - radius * 0.3f, cy + radius * 0.4f);
    EXPECT_EQ(walk(), vehicle_kit::WalkInput{});
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(knob->get_component<engine::RectLayout>()->anchored_position.x, 0);

    // A press on the square's corner, outside the circle, does not take hold of it.
    renderer->ui().pointer_pressed(r->x + 2, r->y + 2);
    renderer->ui().pointer_moved(cx, cy - radius);
    EXPECT_FALSE(stick->held());
    renderer->ui().pointer_released(cx, cy - radius);
    // Hidden while held (the on-foot controls switched off): it lets go.
    renderer->ui().pointer_pressed(cx, cy - radius / 2);
    ASSERT_TRUE(stick->held());
    base->set_active(false);
    EXPECT_EQ(walk(), vehicle_kit::WalkInput{});
    EXPECT_FALSE(stick->held());
    renderer->ui().pointer_released(cx, cy);
}

}  // namespace

namespace {

// A camera object under an image shows its picture in that image (the mini map), while the
// main camera still draws the screen.
TEST_F(RenderTest, APanelWithACameraShowsWhatThatCameraSees) {
    camera_looking_along_z();  // the main view: sky ahead
    SceneObject* box = engine->create_object("Box");
    box->set_local_position({0, -50, 0});  // below the main view, under the map camera
    box->set_local_scale({20, 1, 20});
    box->add_component<engine::MeshFilter>()->shared_mesh = engine::make_builtin_mesh("Box");
    auto red = std::make_shared<engine::Material>();
    red->color = {1, 0, 0, 1};
    red->unlit = true;
    box->add_component<engine::MeshRenderer>()->shared_material = red;
    SceneObject* c = canvas();
    SceneObject* map = element(c, "MiniMap", {-400, -200}, {200, 200});
    map->add_component<engine::Image>()->color = {0, 0, 0, 1};
    SceneObject* map_camera = engine->create_object("MapCamera", map);
    map_camera->set_local_position({0, -40, 0});
    map_camera->set_local_rotation(engine::Quat::from_euler({90, 0, 0}));  // looking down
    auto* cam = map_camera->add_component<engine::Camera>();
    cam->depth = -1;
    draw();  // lays the panel out
    draw();  // draws the picture into it
    const auto r = renderer->ui().rect_of(*map);
    ASSERT_TRUE(r);
    const Pixel inside = at(static_cast<int>(r->x + r->w / 2), static_cast<int>(r->y + r->h / 2));
    EXPECT_GT(inside.r, 200);
    EXPECT_LT(inside.g + inside.b, 40);
    // Outside the panel the main camera's sky.
    EXPECT_GT(at(kW / 2, kH / 2).b, 200);

    // Without its camera the panel is its own colour again.
    cam->set_enabled(false);
    draw();
    draw();
    const Pixel plain = at(static_cast<int>(r->x + r->w / 2), static_cast<int>(r->y + r->h / 2));
    EXPECT_LT(plain.r + plain.g + plain.b, 30);
}

// A menu's opaque screen skips the world; the next scene's first frame draws its world all the
// same, so its controls never show over the old screen's picture.
TEST_F(RenderTest, TheFirstFrameOfANewSceneDrawsItsWorldAfterAnOpaqueMenu) {
    const std::string dir = ::testing::TempDir();
    const std::string menu = dir + "/hh_render_menu.json", world = dir + "/hh_render_world.json";
    std::ofstream(menu) << R"({"format": 1, "name": "Menu", "objects": [
        {"name": "Canvas", "components": [{"type": "RectLayout"}], "children": [
            {"name": "Back", "components": [
                {"type": "RectLayout", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
                {"type": "Image", "color": [1, 0, 0, 1]}]}]}]})";
    std::ofstream(world) << R"({"format": 1, "name": "World", "objects": [
        {"name": "Camera", "components": [{"type": "Camera"}]},
        {"name": "Canvas", "components": [{"type": "RectLayout"}], "children": [
            {"name": "Pause", "components": [{"type": "RectLayout", "size": [96, 96]},
                                             {"type": "Image", "color": [1, 1, 1, 1]}]}]}]})";
    testsupport::register_once({engine::register_engine_types});
    engine->add_system(renderer.get());  // drawn inside the frame, told of scene changes
    auto frame = [&] {
        engine->tick(1.0 / 60);
        pixels = window->read_pixels();
    };
    ASSERT_TRUE(engine->load_scene_file(menu));
    frame();
    frame();
    ASSERT_EQ(engine->scene_name(), "Menu");
    EXPECT_GT(at(4, 4).r, 240);
    EXPECT_LT(at(4, 4).b, 20);
    ASSERT_TRUE(engine->load_scene_file(world));
    frame();
    EXPECT_GT(at(4, 4).b, 150) << "the world's sky, not the menu's red";
    engine->remove_system(renderer.get());
}

// A window taller than wide shows a landscape view across its middle, black above and below, and
// a finger on the view taps what lies under it there; on a phone it asks to be turned instead.
TEST_F(RenderTest, AnUprightWindowShowsALandscapeViewAcrossItsMiddle) {
    SceneObject* c = canvas();
    SceneObject* back = element(c, "Back", {}, {0, 0});
    back->get_component<engine::RectLayout>()->anchor_min = {0, 0};
    back->get_component<engine::RectLayout>()->anchor_max = {1, 1};
    back->add_component<engine::Image>()->color = {1, 0, 0, 1};
    SceneObject* play = element(c, "Play", {}, {400, 200});
    play->add_component<engine::Image>()->color = {0, 0, 1, 1};
    int clicks = 0;
    play->add_component<engine::Button>()->on_click.add_listener([&] { ++clicks; });
    // An upright 180x320 window in the bottom left of the 640x360 framebuffer: its row y is the
    // framebuffer's row y + 40. The view is 180x101 from row 109.
    const int w = 180, h = 320, top = (h - w * 9 / 16) / 2, view_h = w * 9 / 16;
    renderer->set_size(w, h);
    draw();
    auto window_at = [&](int x, int y) { return at(x, y + (kH - h)); };
    EXPECT_EQ(window_at(90, top / 2).r, 0) << "black above";
    EXPECT_EQ(window_at(90, top + view_h + top / 2).r, 0) << "black below";
    EXPECT_GT(window_at(5, top + 5).r, 200) << "the view's backdrop";
    EXPECT_GT(window_at(90, top + view_h / 2).b, 200) << "the button at the view's middle";
    auto& ui = renderer->ui();
    ui.pointer_pressed(90, top + view_h / 2.f);
    ui.pointer_released(90, top + view_h / 2.f);
    EXPECT_EQ(clicks, 1);
    ui.pointer_pressed(90, top / 2.f);  // on the black above: the view's top edge is far from it
    ui.pointer_released(90, top / 2.f);
    EXPECT_EQ(clicks, 1);

    engine::Settings::set("platform", "Android");
    draw();
    engine::Settings::clear();
    EXPECT_GT(
        differing({0, static_cast<float>(kH - h), static_cast<float>(w), static_cast<float>(h)}, {0, 0, 0}),
        50)
        << "a line of text";
    EXPECT_EQ(window_at(5, top + 5).r, 0) << "no game behind it";
    ui.pointer_pressed(90, top + view_h / 2.f);
    ui.pointer_released(90, top + view_h / 2.f);
    EXPECT_EQ(clicks, 1) << "nothing to tap while it shows";
    renderer->set_size(kW, kH);
}

}  // namespace

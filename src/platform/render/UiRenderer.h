#pragma once
// The screen UI: lays out every canvas of the loaded scenes (RectLayout anchors over a
// 1280x720 reference scaled to the window), draws Image, Slider and TextLabel elements, the ad
// networks' full-screen overlay and banners, and routes the pointer: a press goes to the topmost
// raycast target under it and from there to the nearest Button or Slider above it in the tree.
// A button clicks on release inside itself.

#include <epoxy/gl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/Textures.h"

namespace vehicle_kit {
class OnScreenControls;
class OnScreenStick;
}  // namespace vehicle_kit

namespace render {

class UiRenderer {
public:
    UiRenderer(TextureCache& textures, Font& font) : textures_(textures), font_(font) {}
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    bool init(std::string& error);

    // Draws over whatever the framebuffer holds, `width` x `height` pixels.
    void draw(const engine::Engine& engine, int width, int height);

    // The pointer in window pixels (y down). Presses and releases act on what was drawn last.
    void pointer_moved(float x, float y);
    void pointer_pressed(float x, float y);
    void pointer_released(float x, float y);

    // The last frame drew an opaque, untextured image over the whole window, so nothing behind
    // the UI showed.
    bool covers_screen() const { return covers_screen_; }
    // Window pixels per reference pixel.
    float scale() const { return scale_; }
    // Where an object's rectangle was drawn last, in window pixels.
    std::optional<PixelRect> rect_of(const engine::SceneObject& object) const;
    // The camera whose picture a panel of the last drawn screen shows (a camera object under an
    // image), its panel, and the texture holding that picture for the next draw.
    const engine::Camera* view_camera() const { return view_camera_.get(); }
    const engine::SceneObject* view_panel() const;
    void set_view_picture(const engine::SceneObject* panel, GLuint texture) {
        view_panel_ = panel;
        view_texture_ = texture;
    }
    // Where the consent dialogue's "Consent" (agree) or "Do not consent" button is drawn.
    PixelRect consent_button_rect(bool agree) const;

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float lx, ly, hw, hh;  // position from the rectangle's centre (y up), half size
        float radius, mode, fill, soft;
    };
    enum Kind { PlainKind, ShapeKind, SpriteKind, TextKind, RadialKind, RadialSpriteKind, kKinds };
    struct Command {
        Kind kind;
        GLuint texture;
        GLsizei first, count;
    };
    struct Quad {
        Kind kind;
        GLuint texture;
        int batch;
        float x0, y0, x1, y1;  // bounds in window pixels
    };
    struct Batch {
        Kind kind;
        GLuint texture;
        int quads;
        float x0, y0, x1, y1;  // bounds of its quads
    };
    struct Node {
        engine::SlotId object;
        PixelRect rect;
        bool target;  // takes presses
        int handler;  // index of the node with the Button or Slider that handles them, -1 none
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Slider> slider;
    };
    enum Mode { Shape = 0, Sprite = 1, Text = 2 };

    void walk(const engine::SceneObject& o, PixelRect parent, int handler, bool canvas_seen);
    // Returns the corner radius it drew with.
    float draw_image(const engine::Image& image, const PixelRect& r, const engine::Color& tint,
                     bool is_button, bool has_children, float inherited_radius);
    void draw_slider(const engine::Slider& slider, const PixelRect& r);
    void draw_label(const engine::TextLabel& label, const PixelRect& r, bool bold);
    void draw_ads();
    void rect(const PixelRect& r, engine::Color c, float radius, GLuint texture = 0, float fill = -1,
              float soft = 1, float s0 = 0, float t0 = 0, float s1 = 1, float t1 = 1);
    void text(std::string_view s, float pixels, bool bold, const PixelRect& r, engine::TextAnchor a,
              engine::Color c, bool wrap = true);
    void push(const Vertex* quad, Kind kind, GLuint texture);
    void batch();
    void flush(int width, int height);
    int hit(float x, float y) const;
    bool grab_wheel(float x, float y);
    bool grab_stick(float x, float y);
    void move_stick(float x, float y);

    TextureCache& textures_;
    Font& font_;
    GLuint programs_[kKinds] = {}, vao_ = 0;
    GLint u_screen_[kKinds] = {};
    GLuint white_ = 0;
    StreamBuffer buffer_;
    std::vector<Vertex> vertices_, batched_;
    std::vector<Quad> quads_;
    std::vector<Batch> batches_;
    std::vector<Command> commands_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<Node> nodes_, last_nodes_;
    float scale_ = 1, width_ = 0, height_ = 0;
    float pointer_x_ = -1, pointer_y_ = -1;
    bool covers_screen_ = false, covering_ = false;
    bool clear_ = false;  // the frame starts with a clear to `clear_color_` (an opaque backdrop)
    engine::Color clear_color_;
    float radius_ = 0;  // corner radius of the element being walked
    float angle_ = 0;   // radians clockwise the element being drawn is turned
    bool pointer_down_ = false;
    engine::Ref<engine::Button> pressed_button_;
    engine::Ref<engine::Slider> dragged_slider_;
    PixelRect dragged_rect_;
    engine::SlotId pressed_object_{};
    std::uint64_t pressed_overlay_ = 0;
    int pressed_consent_ = 0;
    // The on-screen steering wheel of the driving controls last drawn, and a finger turning it.
    engine::Ref<vehicle_kit::OnScreenControls> wheel_controls_;
    bool dragging_wheel_ = false;
    // The on-foot stick last drawn (an active one), and a finger holding it.
    engine::Ref<vehicle_kit::OnScreenStick> stick_;
    bool dragging_stick_ = false;
    PixelRect stick_rect_;
    engine::Ref<engine::Camera> view_camera_;
    const engine::SceneObject* view_panel_ = nullptr;
    GLuint view_texture_ = 0;
    float wheel_centre_x_ = 0, wheel_centre_y_ = 0;  // 1 + the consent answer pressed, 0 none
    char countdown_[64] = {};
    // What the ad networks show, refilled each frame into the same storage.
    std::vector<platform::ads::BannerInfo> banners_;
    platform::ads::AdOverlay overlay_;
};

}  // namespace render

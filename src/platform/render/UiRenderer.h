#pragma once
// The screen UI: draws the Image, Slider and TextLabel elements of the screen's one layout
// (engine/UiLayout.h) and the ad networks' full-screen overlay, consent form and banners where
// that layout puts them, and routes the window's pointer through the same layout (the steering
// wheel and the on-foot stick take a finger on them first).

#include <epoxy/gl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"
#include "platform/engine/UiLayout.h"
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

    // Draws over whatever the framebuffer holds, `width` x `height` pixels: lay_out, then present.
    void draw(const engine::Engine& engine, int width, int height);
    // The frame in two halves, so that what lies behind the UI is drawn knowing what covers it:
    // lay_out places this frame's elements (and says whether they cover the screen), present
    // draws them over the framebuffer.
    void lay_out(const engine::Engine& engine, int width, int height);
    void present(int width, int height);

    // Instead of the screen, a notice in the middle of a black window (a phone held upright);
    // the pointer does nothing until the next draw.
    void draw_notice(std::string_view message, int width, int height);
    // Where the UI's picture starts in the window (a letterboxed view); the pointer's window
    // positions are taken from there.
    void set_origin(float x, float y) {
        origin_x_ = x;
        origin_y_ = y;
    }

    // The pointer in window pixels (y down). Presses and releases act on what was drawn last.
    void pointer_moved(float x, float y);
    void pointer_pressed(float x, float y);
    void pointer_released(float x, float y);

    // The frame laid out last has an opaque, untextured image over the whole window, so nothing
    // behind the UI shows.
    bool covers_screen() const { return covers_screen_; }
    // Window pixels per reference pixel.
    float scale() const { return scale_; }
    // The layout the last frame was drawn from: what the pointer acts on.
    const engine::UiLayout& layout() const { return last_layout_; }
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
    enum Mode { Shape = 0, Sprite = 1, Text = 2 };

    void draw_element(std::size_t index);
    // Returns the corner radius it drew with.
    float draw_image(const engine::Image& image, const PixelRect& r, const engine::Color& tint,
                     bool is_button, bool has_children, float inherited_radius);
    void draw_slider(const engine::Slider& slider, const PixelRect& r);
    void draw_label(const engine::TextLabel& label, const PixelRect& r, bool bold);
    void draw_ads();
    void rect(const PixelRect& r, engine::Color c, float radius, GLuint texture = 0, float fill = -1,
              float soft = 1, float s0 = 0, float t0 = 0, float s1 = 1, float t1 = 1);
    // `shadow` > 0: the words once more, that many pixels below and right in a dark tint, under them.
    void text(std::string_view s, float pixels, bool bold, const PixelRect& r, engine::TextAnchor a,
              engine::Color c, bool wrap = true, float shadow = 0);
    void push_glyphs(GLuint atlas, engine::Color c, float dx, float dy);
    void push(const Vertex* quad, Kind kind, GLuint texture);
    void batch();
    void flush(int width, int height);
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
    // The layout being drawn and the one drawn last (what the pointer acts on).
    engine::UiLayout layout_, last_layout_;
    std::vector<float> radii_;  // each element's drawn corner radius, for overlays on it
    engine::UiPointer pointer_;
    float scale_ = 1, width_ = 0, height_ = 0;
    bool covers_screen_ = false, covering_ = false;
    bool notice_ = false;  // the last draw was a notice: nothing to press
    float origin_x_ = 0, origin_y_ = 0;
    bool clear_ = false;  // the frame starts with a clear to `clear_color_` (an opaque backdrop)
    engine::Color clear_color_;
    float angle_ = 0;  // radians clockwise the element being drawn is turned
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
    float wheel_centre_x_ = 0, wheel_centre_y_ = 0;
    char countdown_[64] = {};
    // The full-screen ad's texts, refilled each frame into the same storage.
    platform::ads::AdOverlay overlay_;
};

}  // namespace render

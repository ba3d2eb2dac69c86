/*
 * Draws the screen's UI as batched quads through OpenGL and routes the pointer to it. In a frame
 * lay_out runs the layout, calls draw_element for its elements and then draw_ads; these go through
 * rect and text to push, which fills quads_ and vertices_. present calls flush, which batches and
 * draws them, then swaps layout_ with last_layout_. The pointer methods and rect_of read
 * last_layout_, so a press meets what is on the screen. init must succeed before drawing;
 * draw_notice bypasses the layout and shuts the pointer out until the next lay_out.
 */
#include "platform/render/UiRenderer.h"

#include "platform/vehicle_kit/OnScreenControls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/ScreenAds.h"

namespace render {

namespace {

// Pixel coordinates with y down become clip space: on a 1280 wide screen x = 0 gives -1 and 1280
// gives 1, and the sign change on y puts row 0 at the top. The four locations match the attribute
// loop in init.
const char* kVertex = R"(
layout(location = 0) in vec4 a_pos_uv;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec4 a_local;
layout(location = 3) in vec4 a_shape;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_local;
out vec4 v_shape;
void main() {
    vec2 p = a_pos_uv.xy / u_screen * 2.0 - 1.0;
    gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
    v_uv = a_pos_uv.zw;
    v_color = a_color;
    v_local = a_local;
    v_shape = a_shape;
}
)";

// One source, six programs (KIND 0 plain, 1 rounded shape, 2 sprite, 3 text; shape and sprite
// again with RADIAL, a fill that sweeps round): the software rasteriser pays for every branch a
// shader holds, so each kind gets only its own work.
const char* kFragment = R"(
precision mediump float;
uniform sampler2D u_tex;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_local;
in vec4 v_shape;
layout(location = 0) out vec4 o_color;
void main() {
#if KIND == 0
    o_color = v_color;
#elif KIND == 3
    o_color = vec4(v_color.rgb, v_color.a * texture(u_tex, v_uv).r);
#else
    // shape: x corner radius, z radial fill (< 0 none), w edge softness
    vec4 c = v_color;
#if KIND == 2
    c *= texture(u_tex, v_uv);
#endif
    vec2 q = abs(v_local.xy) - v_local.zw + vec2(v_shape.x);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_shape.x;
#ifdef RADIAL
    if (v_shape.z >= 0.0) {
        float turn = atan(v_local.x, v_local.y) / 6.2831853;
        if (turn < 0.0) turn += 1.0;
        if (turn > v_shape.z) d = 1e6;
#if KIND == 1
        float outer = min(v_local.z, v_local.w);
        float l = length(v_local.xy);
        d = max(d, max(l - outer, outer * 0.62 - l));
#endif
    }
#endif
    c.a *= clamp(0.5 - d / v_shape.w, 0.0, 1.0);
    o_color = c;
#endif
}
)";

PixelRect pixels(const engine::ScreenRect& r) {
    return {r.x, r.y, r.w, r.h};
}

engine::Color mul(engine::Color a, const engine::Color& b) {
    return {std::min(a.r * b.r, 1.f), std::min(a.g * b.g, 1.f), std::min(a.b * b.b, 1.f), a.a * b.a};
}

}  // namespace

UiRenderer::~UiRenderer() {
    for (GLuint p : programs_)
        if (p) glDeleteProgram(p);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
}

bool UiRenderer::init(std::string& error) {
    const char* names[kKinds] = {"ui plain", "ui shape",        "ui sprite",
                                 "ui text",  "ui radial shape", "ui radial sprite"};
    for (int k = 0; k < kKinds; ++k) {
        const bool radial = k == RadialKind || k == RadialSpriteKind;
        // The radial kinds reuse the shape and sprite source with RADIAL defined; for the rest the
        // enum value itself goes in as KIND and must match the numbers tested in kFragment.
        const int base = k == RadialKind ? ShapeKind : k == RadialSpriteKind ? SpriteKind : k;
        const std::string fragment =
            "#define KIND " + std::to_string(base) + "\n" + (radial ? "#define RADIAL\n" : "") + kFragment;
        programs_[k] = build_program(names[k], kVertex, fragment.c_str(), error);
        if (!programs_[k]) return false;
        glUseProgram(programs_[k]);
        glUniform1i(glGetUniformLocation(programs_[k], "u_tex"), 0);
        u_screen_[k] = glGetUniformLocation(programs_[k], "u_screen");
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    // Must come before the attribute pointers, as each of those records the array buffer bound at
    // that moment. No data yet, just room for 256 quads of six vertices.
    buffer_.upload(nullptr, sizeof(Vertex) * 6 * 256);
    // Vertex is read as four groups of four floats, 16 bytes apart: position and texture
    // coordinates, colour, local position and half size, shape. A change to its layout has to be
    // made here, in kVertex and in the initialisers of push_glyphs and rect.
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(i * 16)));
    }
    glBindVertexArray(0);
    // Bound by flush for commands without a texture. It has a single level, so the minifying
    // filter must be one that needs no mipmaps.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    vertices_.reserve(4096);
    batched_.reserve(4096);
    quads_.reserve(1024);
    batches_.reserve(256);
    commands_.reserve(256);
    glyphs_.reserve(512);
    return true;
}

// ---- layout and drawing ------------------------------------------------------------------------

void UiRenderer::draw(const engine::Engine& engine, int width, int height) {
    lay_out(engine, width, height);
    present(width, height);
}

void UiRenderer::lay_out(const engine::Engine& engine, int width, int height) {
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    notice_ = false;
    vertices_.clear();
    quads_.clear();
    covering_ = false;
    clear_ = false;
    // Forgotten first, so a widget that was disabled or removed since the last frame no longer
    // takes presses. If several are enabled, the last one visited is kept.
    wheel_controls_ = {};
    stick_ = {};
    view_camera_ = {};
    // The window's own widgets, wherever they lie in the tree.
    const auto visit = [this](const engine::SceneObject& o) {
        if (auto* controls = o.get_component<vehicle_kit::OnScreenControls>();
            controls && controls->enabled())
            wheel_controls_ = engine::Ref<vehicle_kit::OnScreenControls>(controls);
        if (auto* stick = o.get_component<vehicle_kit::OnScreenStick>(); stick && stick->enabled())
            stick_ = engine::Ref<vehicle_kit::OnScreenStick>(stick);
        // A camera under an image (the mini map) shows its picture in that image.
        if (auto* camera = o.get_component<engine::Camera>();
            camera && camera->enabled() && o.parent() && o.parent()->get_component<engine::Image>())
            view_camera_ = engine::Ref<engine::Camera>(camera);
    };
    layout_.lay_out(engine, width_, height_, platform::ads::screen_ads(), visit);
    scale_ = layout_.scale();
    // Parents must come before their children in elements(), as draw_element reads the parent's
    // radius from here; a child drawn too early would find 0.
    radii_.assign(layout_.elements().size(), 0.f);
    for (std::size_t i = 0; i < layout_.elements().size(); ++i) draw_element(i);
    draw_ads();
    covers_screen_ = covering_;
}

void UiRenderer::present(int width, int height) {
    flush(width, height);
    // What was just drawn becomes the layout the pointer is tested against; the old one is reused
    // for the next frame.
    std::swap(layout_, last_layout_);
}

void UiRenderer::draw_element(std::size_t index) {
    const engine::UiLayout::Element& e = layout_.elements()[index];
    const engine::SceneObject& o = *e.object;
    const PixelRect r = pixels(e.rect);
    const bool has_parent = e.parent >= 0;
    const PixelRect parent = has_parent ? pixels(layout_.elements()[static_cast<std::size_t>(e.parent)].rect)
                                        : PixelRect{0, 0, width_, height_};
    const float inherited = has_parent ? radii_[static_cast<std::size_t>(e.parent)] : 0.f;
    const engine::Button* button = e.button.get();
    engine::Color tint{1, 1, 1, 1};
    if (button) {
        // Hover needs the pointer up, inside this button's new rectangle, and over an element in
        // the layout drawn last.
        const bool hover = !pointer_.down() && r.contains(pointer_.x(), pointer_.y()) &&
                           last_layout_.hit(pointer_.x(), pointer_.y()).kind == engine::UiHit::Kind::Element;
        tint = !button->interactable ? button->disabled_color
               : button->held()      ? button->pressed_color
               : hover               ? button->highlighted_color
                                     : button->normal_color;
    }
    float radius = 0;
    const auto* image = o.get_component<engine::Image>();
    if (image && image->enabled()) {
        // An overlay exactly on its parent (a lock over a button) follows the parent's corners.
        const bool on_parent = std::abs(r.x - parent.x) < 0.5f && std::abs(r.y - parent.y) < 0.5f &&
                               std::abs(r.w - parent.w) < 0.5f && std::abs(r.h - parent.h) < 0.5f;
        // An element turned about the screen's normal (the steering wheel) is drawn turned.
        const engine::Quat q = o.local_rotation();
        // For a turn about z by t, q.z is sin(t/2) and q.w is cos(t/2), so twice the atan2 gives
        // t. A quarter turn anticlockwise has z = w = 0.707 and gives -pi/2, as angle_ counts
        // clockwise.
        angle_ = std::abs(q.z) > 1e-4f ? -2 * std::atan2(q.z, q.w) : 0.f;  // +z turns anticlockwise
        radius =
            draw_image(*image, r, tint, button != nullptr, !o.children().empty(), on_parent ? inherited : -1);
        // rect reads angle_, so it is cleared before the camera picture, the slider and the next
        // element.
        angle_ = 0;
        if (view_texture_ && view_panel_ == &o) {
            // The camera's picture (drawn bottom row first) inside the panel's frame.
            const float inset = 4 * scale_;
            // t runs from 1 to 0 to turn the picture upright. The radius shrinks by the inset,
            // which keeps its corners concentric with the frame's.
            rect({r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset}, {1, 1, 1, 1},
                 std::max(radius - inset, 0.f), view_texture_, -1, 1, 0, 1, 1, 0);
        }
    }
    radii_[index] = radius;
    if (const engine::Slider* slider = e.slider.get()) draw_slider(*slider, r);
    if (const auto* label = o.get_component<engine::TextLabel>(); label && label->enabled()) {
        const bool on_button = button || (o.parent() && o.parent()->get_component<engine::Button>());
        draw_label(*label, r, label->bold || on_button || label->font_size >= 40);
    }
}

// Returns the corner radius in pixels even when nothing is drawn, as draw_element keeps it for the
// children. inherited_radius is -1 when the image does not lie exactly on its parent.
float UiRenderer::draw_image(const engine::Image& image, const PixelRect& r, const engine::Color& tint,
                             bool is_button, bool has_children, float inherited_radius) {
    engine::Color c = mul(image.color, tint);
    if (image.sprite) c = mul(c, image.sprite->tint);
    // An opaque, unrounded plain image over the whole window hides what lies under it. One such
    // image is enough to set covering_ for the frame.
    if (c.a >= 1 && !image.sprite && r.x <= 0 && r.y <= 0 && r.x + r.w >= width_ && r.y + r.h >= height_ &&
        image.fill_amount() >= 1 && image.corner_radius <= 0)
        covering_ = true;
    float radius = image.corner_radius * scale_;
    // A negative corner_radius asks for an automatic one: 18 units for a button, 14 for a panel
    // (children, no sprite, and less than 90 % of the window in width or height), else the
    // parent's if the image lies exactly on it, else square.
    if (image.corner_radius < 0) {
        const bool panel = has_children && !image.sprite && (r.w < width_ * 0.9f || r.h < height_ * 0.9f);
        radius = is_button ? 18 * scale_ : panel ? 14 * scale_ : inherited_radius > 0 ? inherited_radius : 0;
    }
    radius = std::min(radius, std::min(r.w, r.h) / 2);
    if (c.a <= 0.002f) return radius;
    const GLuint texture = image.sprite ? textures_.get(image.sprite->file) : 0;
    // Queued before the image so that it lies beneath. At scale 1 a 100 by 40 image gets a 110 by
    // 50 shadow that starts 5 to the left and 1 above, and reaches 9 below.
    if ((is_button || image.shadow) && c.a > 0.3f) {
        const float blur = 10 * scale_;
        rect({r.x - blur / 2, r.y + 4 * scale_ - blur / 2, r.w + blur, r.h + blur}, {0, 0, 0, 0.28f * c.a},
             radius + blur / 2, 0, -1, blur);
    }
    engine::FillMethod method = image.fill_method;
    const float f = image.fill_amount();
    // Auto picks by shape: at half fill a 200 by 50 bar becomes Horizontal and a 64 by 64 icon
    // Radial360. A full image is Simple, which spares it the radial program.
    if (method == engine::FillMethod::Auto)
        method = f >= 1          ? engine::FillMethod::Simple
                 : r.w > 2 * r.h ? engine::FillMethod::Horizontal
                                 : engine::FillMethod::Radial360;
    switch (method) {
        case engine::FillMethod::Horizontal:
            // The texture is cut along with the rectangle (s ends at f), so the picture is
            // uncovered and not squeezed. The radius is limited again for the narrower part; at 0
            // there is nothing to draw.
            if (f > 0)
                rect({r.x, r.y, r.w * f, r.h}, c, std::min(radius, r.w * f / 2), texture, -1, 1, 0, 0, f, 1);
            break;
        case engine::FillMethod::Vertical:
            if (f > 0)
                rect({r.x, r.y + r.h * (1 - f), r.w, r.h * f}, c, std::min(radius, r.h * f / 2), texture, -1,
                     1, 0, 1 - f, 1, 1);
            break;
        case engine::FillMethod::Radial360:
            if (f > 0) rect(r, c, radius, texture, f);
            break;
        default:
            rect(r, c, radius, texture);
    }
    return radius;
}

void UiRenderer::draw_slider(const engine::Slider& slider, const PixelRect& r) {
    const float span = slider.max_value() - slider.min_value();
    const float t = span > 0 ? std::clamp((slider.value() - slider.min_value()) / span, 0.f, 1.f) : 0.f;
    const float radius = std::min(r.w, r.h) / 2;
    rect(r, slider.background, radius);
    const float inset = std::max(2.f, r.h * 0.12f);
    const PixelRect inner{r.x + inset, r.y + inset, (r.w - 2 * inset) * t, r.h - 2 * inset};
    if (inner.w > 0.5f) rect(inner, slider.fill_color, std::min(inner.h, inner.w) / 2);
    if (slider.interactable) {
        // The knob is centred on the end of the fill and is half as tall again as the bar, so it
        // reaches outside r. Its soft shadow, 3 units lower, goes first.
        const float d = r.h * 1.5f;
        const float cx = r.x + inset + (r.w - 2 * inset) * t;
        rect({cx - d / 2, r.y + r.h / 2 - d / 2 + 3 * scale_, d, d}, {0, 0, 0, 0.25f}, d / 2, 0, -1,
             6 * scale_);
        rect({cx - d / 2, r.y + r.h / 2 - d / 2, d, d}, {1, 1, 1, 1}, d / 2);
    }
}

void UiRenderer::draw_label(const engine::TextLabel& label, const PixelRect& r, bool bold) {
    if (label.text.empty() || label.color.a <= 0.002f) return;
    const float shadow = label.shadow ? std::max(1.f, std::round(label.font_size * scale_ / 18)) : 0.f;
    text(label.text, label.font_size * scale_, bold, r, label.alignment, label.color, label.wrap, shadow);
}

void UiRenderer::text(std::string_view s, float pixels, bool bold, const PixelRect& r, engine::TextAnchor a,
                      engine::Color c, bool wrap, float shadow) {
    glyphs_.clear();
    const GLuint atlas = font_.layout(s, pixels, bold, r, a, wrap, glyphs_);
    if (!atlas) return;
    // The same glyphs go out twice, the dark copy first and shifted right and down, so the text is
    // laid out once. The shadow fades with the text's own alpha.
    if (shadow > 0) push_glyphs(atlas, {0, 0, 0, 0.55f * c.a}, shadow, shadow);
    push_glyphs(atlas, c, 0, 0);
}

void UiRenderer::push_glyphs(GLuint atlas, engine::Color c, float dx, float dy) {
    for (const GlyphQuad& g : glyphs_) {
        const float x0 = g.x0 + dx, x1 = g.x1 + dx, y0 = g.y0 + dy, y1 = g.y1 + dy;
        const Vertex v[4] = {
            {x0, y0, g.s0, g.t0, c.r, c.g, c.b, c.a, 0, 0, 0, 0, 0, Text, -1, 1},
            {x1, y0, g.s1, g.t0, c.r, c.g, c.b, c.a, 0, 0, 0, 0, 0, Text, -1, 1},
            {x1, y1, g.s1, g.t1, c.r, c.g, c.b, c.a, 0, 0, 0, 0, 0, Text, -1, 1},
            {x0, y1, g.s0, g.t1, c.r, c.g, c.b, c.a, 0, 0, 0, 0, 0, Text, -1, 1},
        };
        push(v, TextKind, atlas);
    }
}

// Queues one rectangle. A fill below 0 means no radial sweep, soft is the width of the edge's fade
// in pixels, and s0, t0 and s1, t1 are the texture coordinates of the top left and bottom right
// corners.
void UiRenderer::rect(const PixelRect& r, engine::Color c, float radius, GLuint texture, float fill,
                      float soft, float s0, float t0, float s1, float t1) {
    const float hw = r.w / 2, hh = r.h / 2, cx = r.x + hw, cy = r.y + hh;
    const float mode = texture ? Sprite : Shape;
    const bool radial = fill >= 0;
    const Kind kind = texture                    ? (radial ? RadialSpriteKind : SpriteKind)
                      : radial                   ? RadialKind
                      : radius <= 0 && soft <= 1 ? PlainKind
                                                 : ShapeKind;
    const float cos_a = std::cos(angle_), sin_a = std::sin(angle_);
    const Vertex base{0, 0, 0, 0, c.r, c.g, c.b, c.a, 0, 0, hw, hh, radius, mode, fill, soft};
    // A corner of a part of the rectangle, with the rectangle's own local position and size.
    auto corner = [&](float x, float y) {
        const float u = r.w > 0 ? (x - r.x) / r.w : 0, v = r.h > 0 ? (y - r.y) / r.h : 0;
        Vertex out = base;
        out.x = x, out.y = y, out.u = s0 + (s1 - s0) * u, out.v = t0 + (t1 - t0) * v;
        // Local y points up, so the shader's atan(x, y) starts at the top and sweeps clockwise: a
        // fill of 0.25 shows the top right quarter. The local position stays unturned, so rounded
        // corners turn with the rectangle.
        out.lx = x - cx, out.ly = cy - y;
        if (angle_ != 0) {
            // Clockwise on screen (y points down) about the rectangle's centre.
            const float dx = x - cx, dy = y - cy;
            out.x = cx + dx * cos_a - dy * sin_a;
            out.y = cy + dx * sin_a + dy * cos_a;
        }
        return out;
    };
    auto quad = [&](float x0, float y0, float x1, float y1, Kind k) {
        const Vertex v[4] = {corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1)};
        push(v, k, texture);
    };
    if (kind == PlainKind && angle_ == 0 && c.a >= 1 && r.x <= 0 && r.y <= 0 && r.x + r.w >= width_ &&
        r.y + r.h >= height_) {
        // Nothing drawn before an opaque rectangle over the whole window shows: a clear instead.
        vertices_.clear();
        quads_.clear();
        clear_ = true;
        clear_color_ = c;
        return;
    }
    // Inside the corners and the soft edge a rounded rectangle is one flat colour: that part is
    // drawn plain, and only the band around it works out the shape per pixel.
    const float m = std::max(radius, soft * 0.5f);
    // At m inside the edge, coverage 0.5 - d / soft has reached 1, so the plain middle meets the
    // band without a seam. With radius 14 a 300 by 100 panel has a 272 by 72 middle; if less than
    // 8 pixels would be left, a single ShapeKind quad does.
    if (kind == ShapeKind && angle_ == 0 && r.w - 2 * m >= 8 && r.h - 2 * m >= 8) {
        const float xs[4] = {r.x, r.x + m, r.x + r.w - m, r.x + r.w},
                    ys[4] = {r.y, r.y + m, r.y + r.h - m, r.y + r.h};
        quad(xs[0], ys[0], xs[3], ys[1], ShapeKind);
        quad(xs[0], ys[1], xs[1], ys[2], ShapeKind);
        quad(xs[2], ys[1], xs[3], ys[2], ShapeKind);
        quad(xs[0], ys[2], xs[3], ys[3], ShapeKind);
        quad(xs[1], ys[1], xs[2], ys[2], PlainKind);
        return;
    }
    quad(r.x, r.y, r.x + r.w, r.y + r.h, kind);
}

// q holds the corners in order round the quad. The box kept with it is the upright bounds, larger
// than the quad if that is turned, so batch may see an overlap that is not there but misses none.
void UiRenderer::push(const Vertex* q, Kind kind, GLuint texture) {
    Quad quad{kind, texture, -1, q[0].x, q[0].y, q[0].x, q[0].y};
    for (int i = 1; i < 4; ++i) {
        quad.x0 = std::min(quad.x0, q[i].x), quad.y0 = std::min(quad.y0, q[i].y);
        quad.x1 = std::max(quad.x1, q[i].x), quad.y1 = std::max(quad.y1, q[i].y);
    }
    quads_.push_back(quad);
    // Two triangles over the diagonal 0-2. Quad i thus owns the six vertices from i * 6, which
    // batch relies on.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(q[i]);
}

// Each draw costs the software rasteriser more than its pixels do, so quads of one kind and
// texture go out together: a quad joins the latest batch of its kind unless something drawn
// since overlaps it. Quads that do not overlap blend the same in any order, so the picture is
// the one drawn in order.
void UiRenderer::batch() {
    batches_.clear();
    for (Quad& q : quads_) {
        // Looks back from the newest batch. With two buttons apart from one another, shape, text,
        // shape, text becomes two batches: the second shape passes the first text, which it does
        // not overlap, and joins the first shape. A match is tested before overlap, as quads
        // inside a batch keep their order.
        for (auto b = static_cast<int>(batches_.size()) - 1; b >= 0; --b) {
            Batch& other = batches_[static_cast<std::size_t>(b)];
            if (other.kind == q.kind && other.texture == q.texture) {
                q.batch = b;
                break;
            }
            // Something drawn in between lies under this quad, so it must not go out earlier;
            // q.batch stays -1 and a new batch opens. Boxes that merely touch do not count.
            if (q.x0 < other.x1 && other.x0 < q.x1 && q.y0 < other.y1 && other.y0 < q.y1) break;
        }
        if (q.batch < 0) {
            q.batch = static_cast<int>(batches_.size());
            batches_.push_back({q.kind, q.texture, 0, q.x0, q.y0, q.x1, q.y1});
        }
        Batch& b = batches_[static_cast<std::size_t>(q.batch)];
        // Later quads are tested against the grown box, which can refuse a harmless join but
        // cannot let a wrong one through.
        b.x0 = std::min(b.x0, q.x0), b.y0 = std::min(b.y0, q.y0);
        b.x1 = std::max(b.x1, q.x1), b.y1 = std::max(b.y1, q.y1);
        b.quads += 1;
    }
    // The vertices in batch order, each batch one command.
    commands_.clear();
    GLsizei first = 0;
    for (Batch& b : batches_) {
        // The count starts at 0 and serves below as the write position, ending at quads * 6.
        commands_.push_back({b.kind, b.texture, first, 0});
        first += b.quads * 6;
    }
    batched_.resize(vertices_.size());
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        Command& c = commands_[static_cast<std::size_t>(quads_[i].batch)];
        std::copy_n(&vertices_[i * 6], 6,
                    &batched_[static_cast<std::size_t>(c.first) + static_cast<std::size_t>(c.count)]);
        c.count += 6;
    }
}

void UiRenderer::flush(int width, int height) {
    glViewport(0, 0, width, height);
    // Before the early return, since a frame may hold nothing but its background.
    if (clear_) {
        glClearColor(clear_color_.r, clear_color_.g, clear_color_.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (vertices_.empty()) return;
    batch();
    // Order alone decides what is on top. Depth test and culling are left off afterwards; blending
    // is switched off again at the end.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing does not thin out the target's: 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int k = 0; k < kKinds; ++k) {
        glUseProgram(programs_[k]);
        glUniform2f(u_screen_[k], width_, height_);
    }
    glBindVertexArray(vao_);
    buffer_.upload(batched_.data(), batched_.size() * sizeof(Vertex));
    glActiveTexture(GL_TEXTURE0);
    for (const Command& c : commands_) {
        glUseProgram(programs_[c.kind]);
        glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture : white_);
        glDrawArrays(GL_TRIANGLES, c.first, c.count);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// ---- ads -------------------------------------------------------------------------------------

bool UiRenderer::grab_wheel(float x, float y) {
    // Cleared first, so a press that misses cannot carry on an old drag.
    dragging_wheel_ = false;
    vehicle_kit::OnScreenControls* c = wheel_controls_.get();
    if (!c || !c->steering_wheel || !c->steering_wheel->active_in_hierarchy() ||
        c->steering_wheel->children().empty() || platform::ads::AdNetworks::consent_form())
        return false;
    // The circle to grab is the first child's, placed as in the layout drawn last. Its centre is
    // kept for pointer_moved, which measures its angles about the same point.
    const auto r = rect_of(*c->steering_wheel->children().front());
    if (!r) return false;
    wheel_centre_x_ = r->x + r->w / 2;
    wheel_centre_y_ = r->y + r->h / 2;
    // Inside the wheel's circle, not its square's corners.
    const float dx = x - wheel_centre_x_, dy = y - wheel_centre_y_, radius = std::min(r->w, r->h) / 2;
    if (dx * dx + dy * dy > radius * radius) return false;
    dragging_wheel_ = true;
    c->grab_wheel(std::atan2(dy, dx) * 57.29578f);  // degrees, clockwise on screen
    return true;
}

bool UiRenderer::grab_stick(float x, float y) {
    dragging_stick_ = false;
    vehicle_kit::OnScreenStick* stick = stick_.get();
    if (!stick || !stick->object().active_in_hierarchy() || platform::ads::AdNetworks::consent_form())
        return false;
    const auto r = rect_of(stick->object());
    if (!r || r->w <= 0 || r->h <= 0) return false;
    const float dx = x - (r->x + r->w / 2), dy = y - (r->y + r->h / 2), radius = std::min(r->w, r->h) / 2;
    if (dx * dx + dy * dy > radius * radius) return false;
    // The flag and the rectangle must be set before move_stick, which does nothing without the
    // flag. The rectangle stays as it was at the press for the whole drag.
    dragging_stick_ = true;
    stick_rect_ = *r;
    move_stick(x, y);
    return true;
}

void UiRenderer::move_stick(float x, float y) {
    vehicle_kit::OnScreenStick* stick = stick_.get();
    if (!stick || !dragging_stick_) return;
    const PixelRect& r = stick_rect_;
    // Not limited to the circle: with a radius of 50, a finger 75 to the right sends 1.5.
    const float radius = std::min(r.w, r.h) / 2;
    // Screen rows run down; the stick's up is ahead.
    stick->hold((x - (r.x + r.w / 2)) / radius, ((r.y + r.h / 2) - y) / radius);
}

const engine::SceneObject* UiRenderer::view_panel() const {
    const engine::Camera* camera = view_camera_.get();
    return camera ? camera->object().parent() : nullptr;
}

PixelRect UiRenderer::consent_button_rect(bool agree) const {
    return pixels(last_layout_.consent_button(agree));
}

// Banners lie under the consent form and the form under a full-screen ad, as later quads cover
// earlier ones.
void UiRenderer::draw_ads() {
    namespace ads = platform::ads;
    const float s = scale_;
    for (const engine::ScreenRect& banner : layout_.banner_rects()) {
        const PixelRect r = pixels(banner);
        rect(r, {0.97f, 0.97f, 0.95f, 1}, 6 * s);
        rect({r.x + 6 * s, r.y + 6 * s, 34 * s, 22 * s}, {0.98f, 0.76f, 0.22f, 1}, 4 * s);
        text("Ad", 16 * s, true, {r.x + 6 * s, r.y + 6 * s, 34 * s, 22 * s}, engine::TextAnchor::MiddleCenter,
             {0.1f, 0.1f, 0.1f, 1});
        text("Sponsored banner", 20 * s, false, r, engine::TextAnchor::MiddleCenter, {0.2f, 0.22f, 0.2f, 1});
    }
    if (const auto form = ads::AdNetworks::consent_form()) {
        rect({0, 0, width_, height_}, {0, 0, 0, 0.55f}, 0);
        const PixelRect panel = pixels(layout_.consent_panel());
        rect({panel.x - 8 * s, panel.y, panel.w + 16 * s, panel.h + 16 * s}, {0, 0, 0, 0.3f}, 30 * s, 0, -1,
             16 * s);
        rect(panel, {0.96f, 0.95f, 0.92f, 1}, 22 * s);
        // A rounded bar whose lower 30 units are painted over square, so that just the top corners
        // of the header look round.
        rect({panel.x, panel.y, panel.w, 80 * s}, {0.16f, 0.56f, 0.85f, 1}, 22 * s);
        rect({panel.x, panel.y + 50 * s, panel.w, 30 * s}, {0.16f, 0.56f, 0.85f, 1}, 0);
        text("Your privacy", 36 * s, true, {panel.x, panel.y, panel.w, 80 * s},
             engine::TextAnchor::MiddleCenter, {1, 1, 1, 1});
        text(
            "We and our ad partners would like to use data from this device to show ads that suit you. "
            "You can change your choice later in the settings.",
            24 * s, false, {panel.x + 40 * s, panel.y + 110 * s, panel.w - 80 * s, 180 * s},
            engine::TextAnchor::UpperLeft, {0.15f, 0.17f, 0.2f, 1});
        // An infinite value means the form waits for an answer; a finite one is the seconds left,
        // rounded up so that 2.1 shows as 3.
        if (std::isinf(*form)) {
            // The player answers with a click.
            for (int answer = 0; answer < 2; ++answer) {
                const PixelRect b = pixels(layout_.consent_button(answer == 1));
                const bool down = pointer_.down() && pointer_.pressed_consent() == answer + 1 &&
                                  b.contains(pointer_.x(), pointer_.y());
                const float k = down ? 0.85f : 1.f;  // pressed: a little darker
                rect(b,
                     answer ? engine::Color{0.16f * k, 0.56f * k, 0.85f * k, 1}
                            : engine::Color{0.82f * k, 0.83f * k, 0.85f * k, 1},
                     16 * s);
                text(answer ? "Consent" : "Do not consent", 26 * s, true, b, engine::TextAnchor::MiddleCenter,
                     answer ? engine::Color{1, 1, 1, 1} : engine::Color{0.15f, 0.17f, 0.2f, 1});
            }
        } else {
            std::snprintf(countdown_, sizeof countdown_, "The simulated form answers in %d s",
                          static_cast<int>(std::ceil(*form)));
            text(countdown_, 24 * s, true, {panel.x, panel.y + panel.h - 90 * s, panel.w, 60 * s},
                 engine::TextAnchor::MiddleCenter, {0.16f, 0.45f, 0.75f, 1});
        }
    }
    if (!ads::AdNetworks::overlay(overlay_)) return;
    const ads::AdOverlay* overlay = &overlay_;
    // Slightly see-through, so rect does not turn it into a clear and drop what was queued before.
    rect({0, 0, width_, height_}, {0.06f, 0.07f, 0.09f, 0.97f}, 0);
    const PixelRect card{width_ / 2 - 420 * s, height_ / 2 - 200 * s, 840 * s, 400 * s};
    rect(card, {0.16f, 0.56f, 0.85f, 1}, 24 * s);
    const bool rewarded =
        overlay->format == ads::AdFormat::Rewarded || overlay->format == ads::AdFormat::RewardedInterstitial;
    text(rewarded ? "Rewarded advertisement" : "Advertisement", 44 * s, true,
         {card.x, card.y + 60 * s, card.w, 60 * s}, engine::TextAnchor::MiddleCenter, {1, 1, 1, 1});
    text(overlay->network == ads::AdNetwork::Primary ? "primary network" : "secondary network", 24 * s, false,
         {card.x, card.y + 150 * s, card.w, 40 * s}, engine::TextAnchor::MiddleCenter, {0.9f, 0.95f, 1, 1});
    if (overlay->ran_to_end)
        std::snprintf(countdown_, sizeof countdown_,
                      rewarded ? "Reward granted - close the ad" : "Close the ad");
    else
        std::snprintf(countdown_, sizeof countdown_, "%s %d", rewarded ? "Reward in" : "Ends in",
                      static_cast<int>(std::ceil(overlay->seconds_left)));
    text(countdown_, 32 * s, true, {card.x, card.y + 260 * s, card.w, 60 * s},
         engine::TextAnchor::MiddleCenter, {1, 0.9f, 0.4f, 1});
    const PixelRect close = pixels(layout_.ad_close_button());
    rect(close, {1, 1, 1, 0.92f}, close.w / 2);
    rect({close.x + 16 * s, close.y + 16 * s, close.w - 32 * s, close.h - 32 * s}, {0.1f, 0.1f, 0.12f, 1}, 0,
         textures_.get("builtin:close"));
}

// ---- pointer ---------------------------------------------------------------------------------
// Presses act on the layout drawn last: a full-screen ad takes every press, then the steering
// wheel and the on-foot stick take a finger on them (not under the consent form), and the screen's
// pointer (engine/UiLayout.h) everything else.

void UiRenderer::draw_notice(std::string_view message, int width, int height) {
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    vertices_.clear();
    quads_.clear();
    clear_ = true;
    clear_color_ = {0, 0, 0, 1};
    // The layout is not run here, so the scale is worked out from the window: 1280 by 720 gives 1
    // and a text size of 56 pixels.
    const float s = std::min(width_, height_) / 720.f;
    text(message, 56 * s, true, {0, 0, width_, height_}, engine::TextAnchor::MiddleCenter, {1, 1, 1, 1});
    flush(width, height);
    covers_screen_ = true;
    // last_layout_ still holds the screen from before the notice, so the pointer methods ignore
    // input until lay_out clears this.
    notice_ = true;
}

void UiRenderer::pointer_moved(float x, float y) {
    if (notice_) return;
    x -= origin_x_, y -= origin_y_;
    if (vehicle_kit::OnScreenControls* c = wheel_controls_.get(); c && dragging_wheel_)
        c->drag_wheel(std::atan2(y - wheel_centre_y_, x - wheel_centre_x_) * 57.29578f);
    move_stick(x, y);
    pointer_.move(last_layout_, x, y);
}

void UiRenderer::pointer_pressed(float x, float y) {
    if (notice_) return;
    x -= origin_x_, y -= origin_y_;
    // The first to accept the press keeps it: the wheel is asked before the stick, and neither
    // under a full-screen ad. pointer_ gets the position but no press, so nothing beneath is
    // clicked as well.
    if (!last_layout_.ads().full_screen && (grab_wheel(x, y) || grab_stick(x, y))) {
        pointer_.cancel();
        pointer_.move(last_layout_, x, y);
        return;
    }
    pointer_.press(last_layout_, x, y);
}

void UiRenderer::pointer_released(float x, float y) {
    if (notice_) return;
    x -= origin_x_, y -= origin_y_;
    if (dragging_wheel_) {
        // Cleared even if the control has gone, so the drag ends in any case. pointer_ was not
        // given this press, so it is not given the release.
        dragging_wheel_ = false;
        if (vehicle_kit::OnScreenControls* c = wheel_controls_.get()) c->let_go_wheel();
        return;
    }
    if (dragging_stick_) {
        dragging_stick_ = false;
        if (vehicle_kit::OnScreenStick* stick = stick_.get()) stick->let_go();
        return;
    }
    pointer_.release(last_layout_, x, y);
}

// Empty if the layout drawn last has no rectangle for the object.
std::optional<PixelRect> UiRenderer::rect_of(const engine::SceneObject& object) const {
    if (const auto r = last_layout_.rect_of(object)) return pixels(*r);
    return std::nullopt;
}

}  // namespace render

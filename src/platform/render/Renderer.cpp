#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "platform/engine/Platform.h"

#include "platform/render/GlStats.h"

namespace render {

Renderer::Renderer(const std::string& assets_dir)
    : textures_(assets_dir), font_(assets_dir), ui_(textures_, font_), world_(textures_) {}

Renderer::~Renderer() {
    for (View* v : {&view_, &landscape_}) {
        if (v->fbo) glDeleteFramebuffers(1, &v->fbo);
        if (v->color) glDeleteTextures(1, &v->color);
        if (v->depth) glDeleteRenderbuffers(1, &v->depth);
    }
}

bool Renderer::init(std::string& error) {
    return world_.init(error) && ui_.init(error);
}

void Renderer::render() {
    if (const engine::Engine* e = engine::Engine::current()) draw(*e);
}

void Renderer::size_target(View& v, int w, int h, GLint filter) {
    if (!v.fbo) {
        glGenFramebuffers(1, &v.fbo);
        glGenTextures(1, &v.color);
        glGenRenderbuffers(1, &v.depth);
    }
    v.width = w, v.height = h;
    glBindTexture(GL_TEXTURE_2D, v.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, v.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, v.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, v.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, v.depth);
    v.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::draw_view(const engine::Engine& engine) {
    // The panel's size from the last drawn screen; the picture is made every other frame, every
    // third on a software rasterizer.
    const engine::Camera* camera = ui_.view_camera();
    const engine::SceneObject* panel = ui_.view_panel();
    const auto r = panel ? ui_.rect_of(*panel) : std::nullopt;
    if (!camera || !r || r->w < 2 || r->h < 2) {
        ui_.set_view_picture(nullptr, 0);
        return;
    }
    const int w = static_cast<int>(r->w), h = static_cast<int>(r->h);
    const bool resized = w != view_.width || h != view_.height;
    if (resized) size_target(view_, w, h, GL_LINEAR);
    if (!view_.complete) {
        ui_.set_view_picture(nullptr, 0);
        return;
    }
    const unsigned every = world_.software() ? 3 : 2;
    if (resized || ++view_.frames % every == 0) world_.draw_view(engine, *camera, view_.fbo, w, h);
    ui_.set_view_picture(panel, view_.color);
}

void Renderer::draw(const engine::Engine& engine) {
    gl_stats::begin_frame();
    if (height_ <= width_) {
        ui_.set_origin(0, 0);
        draw_screen(engine, width_, height_, 0);
    } else if (const std::string platform = engine::Platform::name();
               platform == "Android" || platform == "IPhonePlayer") {
        ui_.draw_notice("Turn your phone", width_, height_);
    } else {
        draw_letterboxed(engine);
    }
    if (gl_stats::enabled()) gpu_stats_ = gl_stats::end_frame(width_, height_);
}

void Renderer::draw_screen(const engine::Engine& engine, int width, int height, GLuint target) {
    // A screen the UI covers with an opaque picture (a menu) hides the world: skip drawing it.
    // This frame's UI decides, not the last one's: in the frame a cover goes away (a new scene's
    // first frame among them) the world is drawn, scaled up to the window, never left as whatever
    // the window held before. The mini map's picture goes by the panel as it was last laid out.
    const bool fresh = scene_changed_;
    scene_changed_ = false;
    if (fresh || !ui_.covers_screen())
        draw_view(engine);
    else
        ui_.set_view_picture(nullptr, 0);
    ui_.lay_out(engine, width, height);
    if (!ui_.covers_screen()) {
        world_.set_output(target);
        world_.draw(engine, width, height);
        world_.set_output(0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    ui_.present(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::draw_letterboxed(const engine::Engine& engine) {
    const int w = width_, h = std::max(1, width_ * 9 / 16), top = (height_ - h) / 2;
    if (w != landscape_.width || h != landscape_.height) size_target(landscape_, w, h, GL_NEAREST);
    if (!landscape_.complete) {  // no target to draw the view into: the window as it is
        ui_.set_origin(0, 0);
        draw_screen(engine, width_, height_, 0);
        return;
    }
    draw_screen(engine, w, h, landscape_.fbo);
    ui_.set_origin(0, static_cast<float>(top));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, landscape_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Rows count from the bottom in the window: the band's gap below equals the one above.
    const int bottom = height_ - top - h;
    glBlitFramebuffer(0, 0, w, h, 0, bottom, w, bottom + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace render

#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include "platform/render/GlStats.h"

namespace render {

Renderer::Renderer(const std::string& assets_dir)
    : textures_(assets_dir), font_(assets_dir), ui_(textures_, font_), world_(textures_) {}

Renderer::~Renderer() {
    if (view_.fbo) glDeleteFramebuffers(1, &view_.fbo);
    if (view_.color) glDeleteTextures(1, &view_.color);
    if (view_.depth) glDeleteRenderbuffers(1, &view_.depth);
}

bool Renderer::init(std::string& error) {
    return world_.init(error) && ui_.init(error);
}

void Renderer::render() {
    if (const engine::Engine* e = engine::Engine::current()) draw(*e);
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
    if (resized) {
        if (!view_.fbo) {
            glGenFramebuffers(1, &view_.fbo);
            glGenTextures(1, &view_.color);
            glGenRenderbuffers(1, &view_.depth);
        }
        view_.width = w, view_.height = h;
        glBindTexture(GL_TEXTURE_2D, view_.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, view_.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, view_.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, view_.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, view_.depth);
        view_.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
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
    // A screen the UI covers with an opaque picture (a menu) hides the world: skip drawing it. What
    // covers is known from the last frame, so a new scene's first frame draws the world: without
    // it the new screen's controls would show over the old screen's picture.
    const bool fresh = scene_changed_;
    scene_changed_ = false;
    if (fresh || !ui_.covers_screen()) {
        draw_view(engine);
        world_.draw(engine, width_, height_);
    } else {
        ui_.set_view_picture(nullptr, 0);
    }
    ui_.draw(engine, width_, height_);
    if (gl_stats::enabled()) gpu_stats_ = gl_stats::end_frame(width_, height_);
}

}  // namespace render

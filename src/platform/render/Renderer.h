#pragma once
// The frame's drawing, as an engine system: in phase 8 it draws the world as the active camera
// sees it, then the screen UI and the ad overlay, into the current OpenGL context's default
// framebuffer. It reads the engine's components and never changes game state.

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/GlStats.h"
#include "platform/render/Textures.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/WorldRenderer.h"

namespace render {

class Renderer final : public engine::EngineSystem {
public:
    explicit Renderer(const std::string& assets_dir);
    ~Renderer() override;
    // Needs a current context; on failure `error` says why (a shader's log, for one).
    bool init(std::string& error);
    void set_size(int width, int height) {
        width_ = width;
        height_ = height;
    }
    int width() const { return width_; }
    int height() const { return height_; }

    void render() override;
    // The first frame of a scene draws its world whatever the last scene's screen covered.
    void scene_loaded(const std::string&) override { scene_changed_ = true; }
    // Draws `engine`'s scene now. A window taller than wide shows the game as a landscape view
    // across its middle, black above and below; on a phone, it asks to turn the phone instead.
    void draw(const engine::Engine& engine);

    // What the last frame asked of the GPU, while gl_stats is on.
    const GpuFrameStats& gpu_stats() const { return gpu_stats_; }
    UiRenderer& ui() { return ui_; }
    WorldRenderer& world() { return world_; }

private:
    // A panel's camera picture (the mini map), drawn before the main view.
    void draw_view(const engine::Engine& engine);
    // The world and the UI, `width` x `height`, into the framebuffer `target` (0: the window).
    void draw_screen(const engine::Engine& engine, int width, int height, GLuint target);
    void draw_letterboxed(const engine::Engine& engine);
    struct View {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        bool complete = false;
        unsigned frames = 0;
    };
    // (Re)makes the target's picture and depth at w x h.
    static void size_target(View& v, int w, int h, GLint filter);
    View view_;
    View landscape_;  // the landscape view of an upright window
    TextureCache textures_;
    Font font_;
    UiRenderer ui_;
    WorldRenderer world_;
    int width_ = 1280, height_ = 720;
    GpuFrameStats gpu_stats_;
    bool scene_changed_ = false;
};

}  // namespace render

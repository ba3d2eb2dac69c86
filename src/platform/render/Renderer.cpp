#include "platform/render/Renderer.h"

namespace render {

Renderer::Renderer(const std::string& assets_dir)
    : textures_(assets_dir), font_(assets_dir), ui_(textures_, font_), world_(textures_) {}

Renderer::~Renderer() = default;

bool Renderer::init(std::string& error) {
    return world_.init(error) && ui_.init(error);
}

void Renderer::render() {
    if (const engine::Engine* e = engine::Engine::current()) draw(*e);
}

void Renderer::draw(const engine::Engine& engine) {
    // A screen the UI covers with an opaque picture (a menu) hides the world: skip drawing it.
    if (!ui_.covers_screen()) world_.draw(engine, width_, height_);
    ui_.draw(engine, width_, height_);
}

}  // namespace render

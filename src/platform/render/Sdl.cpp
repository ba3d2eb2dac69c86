#include "platform/render/Sdl.h"

#include "platform/engine/SharedLibrary.h"

namespace render::sdl {

namespace {

struct Loaded {
    Api api;
    std::string error;
};

Loaded open_library() {
    Loaded l;
#define HH_NAME(name) "SDL_" #name,
    const std::vector<const char*> names = {HH_SDL_FUNCTIONS(HH_NAME)};
#undef HH_NAME
    std::vector<void*> found;
    if (!engine::open_functions("libSDL2-2.0.so.0", names, found, l.error)) return l;
    std::size_t i = 0;
#define HH_TAKE(name) l.api.name = reinterpret_cast<decltype(l.api.name)>(found[i++]);
    HH_SDL_FUNCTIONS(HH_TAKE)
#undef HH_TAKE
    return l;
}

const Loaded& loaded() {
    static const Loaded l = open_library();
    return l;
}

}  // namespace

bool load(std::string& error) {
    if (loaded().error.empty()) return true;
    error = loaded().error;
    return false;
}

const Api& api() {
    return loaded().api;
}

}  // namespace render::sdl

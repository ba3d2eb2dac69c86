/*
 * Opens the SDL library on first use and keeps its function table, or the error, for the rest of
 * the run.
 */
#include "platform/render/Sdl.h"

#include "platform/engine/SharedLibrary.h"

namespace render::sdl {

namespace {

const engine::LoadedApi<Api>& loaded() {
#define HH_NAME(name) "SDL_" #name,
    static const std::vector<const char*> names = {HH_SDL_FUNCTIONS(HH_NAME)};
#undef HH_NAME
    static const engine::LoadedApi<Api> l =
        engine::open_api<Api>("libSDL2-2.0.so.0", names, [](const std::vector<void*>& found, Api& api) {
            // Filling by position relies on `found` following the order of `names`; both expand
            // the same macro list.
            std::size_t i = 0;
#define HH_TAKE(name) api.name = reinterpret_cast<decltype(api.name)>(found[i++]);
            HH_SDL_FUNCTIONS(HH_TAKE)
#undef HH_TAKE
        });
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

#include <dlfcn.h>

#include "platform/render/Sdl.h"

namespace render::sdl {

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Loaded {
    Api api;
    std::string error;
};

Loaded open_library() {
    Loaded l;
    void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        l.error = std::string("cannot load ") + kLibrary + ": " + (why ? why : "not found");
        return l;
    }
    Api api;
    std::string missing;
#define HH_SDL_RESOLVE(name)                                                   \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, "SDL_" #name)); \
    if (!api.name) missing += std::string(missing.empty() ? "" : ", ") + "SDL_" #name;
    HH_SDL_FUNCTIONS(HH_SDL_RESOLVE)
#undef HH_SDL_RESOLVE
    if (!missing.empty()) {
        l.error = std::string(kLibrary) + " lacks " + missing;
        return l;  // the library stays mapped: nothing of it is called
    }
    l.api = api;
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

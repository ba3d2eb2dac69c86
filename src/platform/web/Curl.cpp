#include "platform/web/Curl.h"

#include "platform/engine/SharedLibrary.h"

namespace platform::curl {

namespace {

struct Loaded {
    Api api;
    std::string error;
};

Loaded open_library() {
    Loaded l;
#define HH_NAME(name) "curl_" #name,
    const std::vector<const char*> names = {HH_CURL_FUNCTIONS(HH_NAME)};
#undef HH_NAME
    std::vector<void*> found;
    if (!engine::open_functions("libcurl.so.4", names, found, l.error)) return l;
    std::size_t i = 0;
#define HH_TAKE(name) l.api.name = reinterpret_cast<decltype(l.api.name)>(found[i++]);
    HH_CURL_FUNCTIONS(HH_TAKE)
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

}  // namespace platform::curl

/*
 * Fills a table of libcurl function pointers on first use and keeps the outcome for load() and
 * api().
 */
#include "platform/web/Curl.h"

#include "platform/engine/SharedLibrary.h"

namespace platform::curl {

namespace {

const engine::LoadedApi<Api>& loaded() {
#define HH_NAME(name) "curl_" #name,
    static const std::vector<const char*> names = {HH_CURL_FUNCTIONS(HH_NAME)};
#undef HH_NAME
    // Initialised once, so a failed load is remembered and not tried again.
    static const engine::LoadedApi<Api> l =
        engine::open_api<Api>("libcurl.so.4", names, [](const std::vector<void*>& found, Api& api) {
            // Names and pointers expand from the same list, so they pair up by position.
            std::size_t i = 0;
#define HH_TAKE(name) api.name = reinterpret_cast<decltype(api.name)>(found[i++]);
            HH_CURL_FUNCTIONS(HH_TAKE)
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

}  // namespace platform::curl

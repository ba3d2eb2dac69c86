#pragma once
// A shared library opened when first needed (so a run that never needs it never maps it), and
// the functions looked up in it by name.

#include <string>
#include <vector>

namespace engine {

// Opens `library` and finds each of `names` in it, into `functions` (in the same order). False
// with `error` naming the library and what is missing when it cannot be opened or lacks one;
// then `functions` is left empty.
bool open_functions(const char* library, const std::vector<const char*>& names, std::vector<void*>& functions,
                    std::string& error);

// A library's table of functions, filled once: `take` copies the found pointers (in the order of
// `names`) into the table. `error` is empty when the library and every function were found.
template <class Api>
struct LoadedApi {
    Api api;
    std::string error;
};

template <class Api, class Take>
LoadedApi<Api> open_api(const char* library, const std::vector<const char*>& names, Take take) {
    LoadedApi<Api> l;
    std::vector<void*> found;
    if (open_functions(library, names, found, l.error)) take(found, l.api);
    return l;
}

}  // namespace engine

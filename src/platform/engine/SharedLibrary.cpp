/*
 * Loads a shared library at run time and looks up a list of functions all or nothing: the caller's
 * list is filled only when every name was found.
 */
#include "platform/engine/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

bool open_functions(const char* library, const std::vector<const char*>& names, std::vector<void*>& functions,
                    std::string& error) {
    functions.clear();
    void* lib = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        error = std::string("cannot load ") + library + ": " + (why ? why : "not found");
        return false;
    }
    std::string missing;
    std::vector<void*> found;
    // Goes on after a miss, so that the message names every missing function at once.
    for (const char* name : names) {
        found.push_back(dlsym(lib, name));
        if (!found.back()) missing += std::string(missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty()) {
        error = std::string(library) + " lacks " + missing;
        return false;  // the library stays mapped: nothing of it is called
    }
    functions = std::move(found);
    return true;
}

}  // namespace engine

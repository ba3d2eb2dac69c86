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

}  // namespace engine

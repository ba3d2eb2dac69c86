/*
 * Holds the current quality level in one process-wide variable, which set_level() changes only
 * after a range check, so level() is a valid index for name().
 */
#include "platform/engine/Quality.h"

#include <string>

#include "platform/engine/Log.h"

namespace engine {

namespace {
int g_level = QualitySettings::kDefault;
}

int QualitySettings::level() {
    return g_level;
}

bool QualitySettings::set_level(int index) {
    if (index < 0 || index >= kCount) {
        log_error("quality level " + std::to_string(index) + " is not in the quality list (0.." +
                  std::to_string(kCount - 1) + "); the level stays " + std::to_string(g_level));
        return false;
    }
    g_level = index;
    return true;
}

std::string_view QualitySettings::name(int index) {
    // The range test comes before the cast, which would turn -1 into a huge index.
    return index >= 0 && index < kCount ? kNames[static_cast<std::size_t>(index)] : std::string_view();
}

}  // namespace engine

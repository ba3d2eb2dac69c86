/*
 * Keeps one process-wide held flag, false until set_held changes it.
 */
#include "platform/kits/BackKey.h"

namespace kits {

namespace {
bool g_held = false;
}

bool BackKey::held() {
    return g_held;
}
void BackKey::set_held(bool held) {
    g_held = held;
}

}  // namespace kits

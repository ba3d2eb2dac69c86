/*
 * Keeps one process-wide choice of control scheme and converts schemes to and from text through a
 * single table. Setting it notifies nobody, so a reader sees the new value at its next current()
 * call.
 */
#include "platform/vehicle_kit/ControlScheme.h"

#include <array>
#include <utility>

namespace vehicle_kit {
namespace {

MobileControlScheme g_scheme = MobileControlScheme::TouchButtons;

constexpr std::array<std::pair<MobileControlScheme, const char*>, 3> kNames{{
    {MobileControlScheme::TouchButtons, "TouchButtons"},
    {MobileControlScheme::Tilt, "Tilt"},
    {MobileControlScheme::SteeringWheel, "SteeringWheel"},
}};

}  // namespace

MobileControlScheme ControlScheme::current() {
    return g_scheme;
}
void ControlScheme::set(MobileControlScheme scheme) {
    g_scheme = scheme;
}

// A value outside the table falls back to the text of the initial scheme, so the result is never
// null.
const char* ControlScheme::name(MobileControlScheme scheme) {
    for (const auto& [value, text] : kNames)
        if (value == scheme) return text;
    return "TouchButtons";
}

// The match is exact and case-sensitive; on failure out is left untouched.
bool ControlScheme::from_name(std::string_view name, MobileControlScheme& out) {
    for (const auto& [value, text] : kNames) {
        if (name == text) {
            out = value;
            return true;
        }
    }
    return false;
}

}  // namespace vehicle_kit

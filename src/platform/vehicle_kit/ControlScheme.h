#pragma once
// The kit-wide mobile control scheme: which on-screen controls drive the vehicle in play.
// Holds for the run; the driven vehicle's on-screen controls follow it.

#include <string_view>

namespace vehicle_kit {

enum class MobileControlScheme { TouchButtons, Tilt, SteeringWheel };

class ControlScheme {
public:
    static MobileControlScheme current();
    static void set(MobileControlScheme scheme);
    static const char* name(MobileControlScheme scheme);
    static bool from_name(std::string_view name, MobileControlScheme& out);
};

}  // namespace vehicle_kit

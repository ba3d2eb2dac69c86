#pragma once
// Preference-store keys of the settings the main menu owns.

#include <string_view>

namespace menu_keys {

// string "on" / "off"; missing = on.
inline constexpr std::string_view kSound = "sound";
inline constexpr std::string_view kSoundOn = "on";
inline constexpr std::string_view kSoundOff = "off";
// int: 1 left and right buttons, 2 tilt, 3 steering wheel; missing = 1.
inline constexpr std::string_view kControl = "control";
// string "Low" / "Medium" / "High"; missing = "High", applied and stored.
inline constexpr std::string_view kQualityLevel = "QualityLevel";

}  // namespace menu_keys

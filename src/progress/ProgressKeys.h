#pragma once
// Preference-store keys of the player's progress. Missing keys read as the defaults noted here.

#include <string_view>

namespace progress_keys {

inline constexpr std::string_view kCoins = "coins";                    // int, 0
inline constexpr std::string_view kGems = "gems";                      // int, 0
inline constexpr std::string_view kSelectedPlayer = "selectedPlayer";  // int, 0
inline constexpr std::string_view kLevel = "Level";                    // int, 1: open career levels
inline constexpr std::string_view kLevelShip = "LevelShip";            // int, 1: open ship levels
inline constexpr std::string_view kLevelStory = "LevelStory";          // int, 1: open story levels
inline constexpr std::string_view kPlayMode = "playMode";              // int, 1: mode last tapped
// int, 0: the mode the gameplay scene sets itself up by; read directly, not through SaveData.
inline constexpr std::string_view kMode = "Mode";
// int, 0: a mode is open when its key holds kModeOpen.
inline constexpr std::string_view kUnlockMode3 = "UnlockMode3";
inline constexpr std::string_view kUnlockMode4 = "UnlockMode4";
inline constexpr int kModeOpen = 2;

}  // namespace progress_keys

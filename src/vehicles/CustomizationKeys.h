#pragma once
// Preference-store keys of vehicle ownership and customization. P is a vehicle's customization
// key and i an item index, both plain decimal numbers joined without separator, so the keys P and
// the item counts of a game must be chosen so that no two (P, i) pairs spell the same text
// (P 1 with item 12 and P 11 with item 2 would meet). Values are ints unless noted.

#include <string>
#include <string_view>

namespace vehicle_keys {

// string: "Purchased" when the vehicle with this ownership id is owned.
inline std::string unlocked_player(int playerID) {
    return "UnlockedPlayer" + std::to_string(playerID);
}
inline constexpr std::string_view kPurchased = "Purchased";

// Item i of a kind bought for vehicle P when the value is kBought; default 0.
inline constexpr int kBought = 2;
inline std::string color_purchased(int P, int i) {
    return "colorPurchased" + std::to_string(P) + std::to_string(i);
}
inline std::string tyre_purchased(int P, int i) {
    return "tyrePurchased" + std::to_string(P) + std::to_string(i);
}
inline std::string spoiler_purchased(int P, int i) {
    return "spoilerPurchased" + std::to_string(P) + std::to_string(i);
}
inline std::string decals_purchased(int P, int i) {
    return "decalsPurchased" + std::to_string(P) + std::to_string(i);
}

// The chosen items; colour and tyres default to 0, spoilers and decals to none (no key).
inline std::string player_color(int P) {
    return "PlayerColor" + std::to_string(P) + "playerStats";
}
inline std::string player_tyres(int P) {
    return "PlayerTyres" + std::to_string(P);
}
inline std::string player_spoilers(int P) {
    return "PlayerSpoilers" + std::to_string(P);
}
inline std::string player_decals(int P) {
    return "PlayerDecals" + std::to_string(P);
}

}  // namespace vehicle_keys

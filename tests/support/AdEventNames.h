#pragma once
// The analytics event names of the ad layer by their naming rule:
// "Admob_" + slot + "_" + step + "_" + tier + "_Ecpm", e.g. ("MB", "Loaded", 'M') ->
// "Admob_MB_Loaded_M_Ecpm". Slots: iAd, AB, MB, rAd, riAd; tiers H, M, L.

#include <string>
#include <string_view>

namespace testsupport {

inline std::string ad_event(std::string_view slot, std::string_view step, char tier) {
    std::string out = "Admob_";
    out.append(slot).append("_").append(step).append("_");
    out += tier;
    return out + "_Ecpm";
}

}  // namespace testsupport

#pragma once
// Behaviour profiles of the simulated ad networks: assets/ads/NAME.json. A profile says, per
// format, whether loads fill and after how long, whether shown ads open and how long they stay
// up, what they pay and reward; which adapters initialization reports; what the consent platform
// answers; how the secondary network loads and ends its shows. Every key is optional (the defaults
// below fill everything within half a second); unknown keys are errors, so typos are caught.
//
//   {
//     "extends": "fill",                  // or ["a", "b"]: those files first, this one on top
//     "description": "...",
//     "primary": {
//       "initialize": { "latency": 0.25,
//                       "adapters": [ { "class": "HerdAds.Sim.MobileAds", "state": "ready",
//                                       "description": "Ready." } ] },
//       "interstitial" | "rewarded" | "rewarded_interstitial" | "app_open" | "banner": {
//         "load":  { "result": "fill" | "error" | "empty", "latency": 0.5,
//                    "error": { "code": 3, "message": "No fill." } },
//         "show":  { "result": "opens" | "fails", "seconds": 5,
//                    "error": { "code": 0, "message": "..." } },
//         "paid":  { "micros": 1200, "currency": "USD" },
//         "reward": { "type": "coins", "amount": 10 } },
//       "units": { "AD UNIT ID": { same keys as a format, over the format's values } } },
//     "consent": { "status": "unknown" | "not_required" | "required" | "obtained",
//                  "form_available": false, "latency": 0.1,
//                  "update_error": { "code": 1, "message": "..." },   // or null
//                  "form_error": { "code": 1, "message": "..." },     // or null
//                  "form_seconds": 2, "status_after_form": "obtained" },
//     "secondary": {
//       "initialize": { "latency": 0.25, "result": "complete" | "fails",
//                       "error": "INTERNAL_ERROR", "message": "..." },
//       "interstitial" | "rewarded": {
//         "load": { "result": "fill" | "error", "latency": 0.5, "error": "NO_FILL", "message": "..." },
//         "show": { "result": "completed" | "skipped" | "unknown" | "fails", "seconds": 5,
//                   "error": "VIDEO_PLAYER_ERROR", "message": "..." } } }
//   }
//
// A load result "empty" answers with neither an ad nor an error (a banner gets no event at all).
// Files merge as JSON merge patches (objects merge key by key, arrays and values replace, null
// restores the default). For banners, "show" gives only the seconds a click's landing page stays.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads_sdk/Consent.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/ads_sdk/NimboAds.h"

namespace platform::ads {

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner };
inline constexpr std::size_t kAdFormatCount = 5;
// The profile key: "interstitial", "rewarded", "rewarded_interstitial", "app_open", "banner".
const char* to_string(AdFormat format);

enum class AdNetwork { Primary, Secondary };
const char* to_string(AdNetwork network);

struct SimulatedError {
    int code = 0;
    std::string message;
};

struct PrimaryFormatProfile {
    enum class LoadResult { Fill, Error, Empty };
    enum class ShowResult { Opens, Fails };

    LoadResult load_result = LoadResult::Fill;
    double load_latency = 0.5;
    SimulatedError load_error{AdErrorCode::NoFill, "No fill."};
    ShowResult show_result = ShowResult::Opens;
    double show_seconds = 5.0;
    SimulatedError show_error{AdErrorCode::InternalError, "The ad failed to present."};
    AdValue paid{1000, "USD"};
    Reward reward{"coins", 1.0};
};

struct AdapterProfile {
    std::string class_name;
    AdapterState state = AdapterState::Ready;
    std::string description;
};

struct PrimaryProfile {
    double initialize_latency = 0.25;
    std::vector<AdapterProfile> adapters{{"HerdAds.Sim.MobileAds", AdapterState::Ready, "Ready."}};
    std::array<PrimaryFormatProfile, kAdFormatCount> formats{};
    // Per ad unit: the formats with that unit's overrides applied.
    std::map<std::string, std::array<PrimaryFormatProfile, kAdFormatCount>, std::less<>> units;

    const PrimaryFormatProfile& behaviour(AdFormat format, std::string_view ad_unit_id) const;
};

struct ConsentProfile {
    ConsentStatus status = ConsentStatus::NotRequired;
    bool form_available = false;
    double latency = 0.1;
    std::optional<SimulatedError> update_error;
    std::optional<SimulatedError> form_error;
    double form_seconds = 2.0;
    ConsentStatus status_after_form = ConsentStatus::Obtained;
};

struct NimboPlacementProfile {
    bool load_fills = true;
    double load_latency = 0.5;
    NimboLoadError load_error = NimboLoadError::NO_FILL;
    std::string load_message = "No fill for this placement.";
    bool show_fails = false;
    NimboShowCompletionState show_end = NimboShowCompletionState::COMPLETED;
    double show_seconds = 5.0;
    NimboShowError show_error = NimboShowError::VIDEO_PLAYER_ERROR;
    std::string show_message = "The video player failed.";
};

struct NimboProfile {
    double initialize_latency = 0.25;
    bool initialize_fails = false;
    NimboInitializationError initialize_error = NimboInitializationError::INTERNAL_ERROR;
    std::string initialize_message = "Initialization failed.";
    NimboPlacementProfile interstitial;
    NimboPlacementProfile rewarded;

    // The rewarded placement when the id contains "reward" (any case), else the interstitial one.
    const NimboPlacementProfile& placement(std::string_view placement_id) const;
    static bool is_rewarded(std::string_view placement_id);
};

struct AdProfile {
    std::string name;
    std::string description;
    PrimaryProfile primary;
    ConsentProfile consent;
    NimboProfile secondary;
};

// Reads assets_dir/ads/NAME.json and the profiles it extends. On a problem returns nothing and
// sets `error` to "FILE: JSON-POINTER: message" (or "FILE: message" when the file itself cannot be
// read or parsed).
std::optional<AdProfile> read_ad_profile(const std::filesystem::path& assets_dir, std::string_view name,
                                         std::string& error);

}  // namespace platform::ads

/*
 * Makes the ad components, their enumeration and the cross-promotion record known to the engine's
 * registry under string names. The single public function runs three helpers in turn, and they
 * share nothing but the registry passed through them. Most entries bind a name to a member
 * pointer, while two globals use getter and setter lambdas because they expose static state
 * instead of a component's field. A setter answers a refused value with a message text. The
 * strings repeat the C++ member names, so renaming a member leaves its string behind unless both
 * are edited.
 */
#include "ads/AdCallSiteTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "ads/AdCallingFn.h"
#include "ads/AdmobEvents.h"
#include "ads/CPLink.h"
#include "ads/LoadCp.h"
#include "ads/LoadingAds.h"
#include "ads/ShowBigBanner.h"
#include "ads/callingAdsFun.h"
#include "ads/cpManager.h"
#include "ads/showAD.h"
#include "platform/engine/Registry.h"

namespace {

// Registers the components that request or show advertisements, with the fields and methods that
// can be reached by name.
void register_call_sites(engine::Registry& reg) {
    reg.component<AdCallingFn>("AdCallingFn")
        .field("IsGamePlay", &AdCallingFn::IsGamePlay)
        .method("LoadInterstitial", &AdCallingFn::LoadInterstitial)
        .method("SmartBanners", &AdCallingFn::SmartBanners)
        .method("ShowInterstitial", &AdCallingFn::ShowInterstitial)
        .method("HomeAds", &AdCallingFn::HomeAds);
    reg.component<callingAdsFun>("callingAdsFun")
        .method("Load_Interstitial", &callingAdsFun::Load_Interstitial);
    // Registered by name alone, with no field or method exposed.
    reg.component<ShowBigBanner>("ShowBigBanner");
    reg.component<showAD>("showAD")
        .field("reward", &showAD::reward)
        .method("showBanner", &showAD::showBanner)
        .method("loadInter", &showAD::loadInter)
        .method("showInt", &showAD::showInt)
        .method("showReward", &showAD::showReward)
        .method("rewardDone", &showAD::rewardDone)
        .method("bigBanner", &showAD::bigBanner);
    // The three method names are also the strings LoadingAds passes to invoke() for its timed
    // steps, so keep the spelling equal in both places.
    reg.component<LoadingAds>("LoadingAds")
        .field("handler", &LoadingAds::handler)
        .field("IsTimeScaled", &LoadingAds::IsTimeScaled)
        .method("ShowInt", &LoadingAds::ShowInt)
        .method("ShowNextScreen", &LoadingAds::ShowNextScreen)
        .method("DisableLoading", &LoadingAds::DisableLoading);
    // Whether an after-loading callback is set; scripts may clear it with false.
    reg.global(
        "LoadingAds.Notify", [] { return engine::Json(static_cast<bool>(LoadingAds::Notify)); },
        [](const engine::Json& value) -> std::string {
            // The type test comes first, so get<bool>() is reached for booleans alone. Both true
            // and 1 get the message; false clears the callback, after which ShowNextScreen still
            // hides the screen but runs nothing.
            if (!value.is_boolean() || value.get<bool>()) return "only false (clear the callback) can be set";
            LoadingAds::Notify = nullptr;
            return "";
        });
}

// Takes the enumeration's names from the event table and uses the row index as the value: row 0
// becomes 0, row 1 becomes 1. The table must therefore keep the order of the AdmobEvents values,
// or names would attach to the wrong events.
void register_event_log(engine::Registry& reg) {
    std::vector<std::pair<std::string, int>> members;
    const auto table = admob_event_table();
    for (std::size_t i = 0; i < table.size(); ++i) members.emplace_back(table[i].member, static_cast<int>(i));
    reg.enumeration<AdmobEvents>("AdmobEvents", std::move(members));
}

// Links exposes its four strings but not CpTexture, so the decoded picture is reachable from C++
// alone.
void register_cross_promotion(engine::Registry& reg) {
    reg.record<Links>("Links")
        .field("name", &Links::name)
        .field("TextUrl", &Links::TextUrl)
        .field("ImageUrl", &Links::ImageUrl)
        .field("Link", &Links::Link);
    reg.component<cpManager>("cpManager")
        .field("_links", &cpManager::_links)
        .field("isAdBackendCall", &cpManager::isAdBackendCall)
        .field("AdsStatusLink", &cpManager::AdsStatusLink)
        .field("getAdsStatus", &cpManager::getAdsStatus)
        .field("bannerAdLink", &cpManager::bannerAdLink)
        .field("getBannerStatus", &cpManager::getBannerStatus)
        .field("AdsVersionID", &cpManager::AdsVersionID)
        .field("versionID", &cpManager::versionID);
    // The live manager as "@id/cpManager" (null when none); read only.
    reg.global(
        "cpManager.instance", [] { return engine::write_component_ref(cpManager::instance.get()); },
        [](const engine::Json&) -> std::string { return "cpManager.instance is read only"; });
    // The tile's private link and picture_ are left out; by name one can set its index and image
    // and call OpenLink.
    reg.component<LoadCp>("LoadCp")
        .field("CpID", &LoadCp::CpID)
        .field("YourRawImage", &LoadCp::YourRawImage)
        .method("OpenLink", &LoadCp::OpenLink);
    reg.component<CPLink>("CPLink").method("CP", &CPLink::CP);
}

}  // namespace

void register_ad_call_site_types(engine::Registry& reg) {
    register_call_sites(reg);
    register_event_log(reg);
    register_cross_promotion(reg);
}

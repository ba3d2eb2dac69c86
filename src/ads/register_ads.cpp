/*
 * Gives the ad layer's classes, records and static values the string names by which scripts reach
 * them. The one public function passes its registry through seven helpers, each covering one group
 * of types. Components list their members through member pointers, so those names work on a
 * particular object, while static values become globals called "Class.member" that need no object.
 * Values that have to be worked out, or that scripts may not set, are handed over as getter
 * functions instead of addresses. The strings are what scripts depend on: changing one breaks the
 * scripts that use it, although the C++ still compiles.
 */
#include "ads/register_ads.h"

#include <string>
#include <utility>
#include <vector>

#include "ads/AdCallingFn.h"
#include "ads/AdmobEvents.h"
#include "ads/CPLink.h"
#include "ads/GDPR_ZentoManager.h"
#include "ads/LoadCp.h"
#include "ads/LoadingAds.h"
#include "ads/ShowBigBanner.h"
#include "ads/ZentoAdmobAdsManager.h"
#include "ads/appOpenManager.h"
#include "ads/callingAdsFun.h"
#include "ads/cpManager.h"
#include "ads/showAD.h"
#include "platform/engine/Registry.h"

namespace {

using Manager = ZentoAdmobAdsManager;

// The enumerations bring their own name tables from the ad headers, so a new member is added there
// and not here. The record's fields are listed by hand: a field added to the struct stays unknown
// to scripts until it gets a line here as well.
void register_values(engine::Registry& reg) {
    reg.enumeration<AdsLoadingStatus>("AdsLoadingStatus", kAdsLoadingStatusNames);
    reg.enumeration<platform::ads::AdPosition>("AdPosition", platform::ads::kAdPositionNames);
    reg.record<ZentoADMobID>("ZentoADMobID")
        .field("NimboId", &ZentoADMobID::NimboId)
        .field("Nimbo_Interstitial_ID", &ZentoADMobID::Nimbo_Interstitial_ID)
        .field("Nimbo_RewardedVideo", &ZentoADMobID::Nimbo_RewardedVideo)
        .field("AdmobAPPID", &ZentoADMobID::AdmobAPPID)
        .field("Intersitial", &ZentoADMobID::Intersitial)
        .field("SmallBanner_1_Medium_Ecpm", &ZentoADMobID::SmallBanner_1_Medium_Ecpm)
        .field("Small_banners_1_Low_Ecpm", &ZentoADMobID::Small_banners_1_Low_Ecpm)
        .field("SmallBanner_2_Medium_Ecpm", &ZentoADMobID::SmallBanner_2_Medium_Ecpm)
        .field("Small_banners_2_Low_Ecpm", &ZentoADMobID::Small_banners_2_Low_Ecpm)
        .field("MediumBanner_Medium_Ecpm", &ZentoADMobID::MediumBanner_Medium_Ecpm)
        .field("MediumBanner_Low_Ecpm", &ZentoADMobID::MediumBanner_Low_Ecpm)
        .field("RewardedVideo", &ZentoADMobID::RewardedVideo)
        .field("RewardedInt", &ZentoADMobID::RewardedInt);
}

// The base class is registered before the manager that names it as its base. The load, show and
// hide methods are bound through AdsHandler, so scripts can call them by the base's name without
// knowing which manager the scene holds.
void register_manager(engine::Registry& reg) {
    reg.component<AdsHandler>("AdsHandler")
        .field("EnableTestModeAds", &AdsHandler::EnableTestModeAds)
        .field("DisableDebugLogs", &AdsHandler::DisableDebugLogs)
        .field("Loading", &AdsHandler::Loading)
        .method("ShowInterstitialAd", &AdsHandler::ShowInterstitialAd)
        .method("LoadInterstitialAd", &AdsHandler::LoadInterstitialAd)
        .method("Load_SmallBanner1", &AdsHandler::Load_SmallBanner1)
        .method("Show_SmallBanner1", &AdsHandler::Show_SmallBanner1)
        .method("Hide_SmallBanner1Event", &AdsHandler::Hide_SmallBanner1Event)
        .method("Load_SmallBanner2", &AdsHandler::Load_SmallBanner2)
        .method("Show_SmallBanner2", &AdsHandler::Show_SmallBanner2)
        .method("Hide_SmallBanner2Event", &AdsHandler::Hide_SmallBanner2Event)
        .method("LoadMediumBanner", &AdsHandler::LoadMediumBanner)
        .method("ShowMediumBanner", &AdsHandler::ShowMediumBanner)
        .method("HideMediumBannerEvent", &AdsHandler::HideMediumBannerEvent)
        .method("LoadRewardedVideo", &AdsHandler::LoadRewardedVideo)
        .method("LoadRewardedInterstitial", &AdsHandler::LoadRewardedInterstitial)
        .method("ShowRewardVideo", &AdsHandler::ShowRewardVideo)
        .method("GiveReward", &AdsHandler::GiveReward);
    // Naming the base lets lookups that go by type treat a manager as an AdsHandler: a script line
    // such as "call PATH AdsHandler.ShowInterstitialAd" finds this component on the object. Only
    // what the manager adds has to be listed here.
    reg.component<Manager>("ZentoAdmobAdsManager")
        .base<AdsHandler>()
        .field("banner1", &Manager::banner1)
        .field("banner2", &Manager::banner2)
        .field("AndroidAdmob_Ads_ID", &Manager::AndroidAdmob_Ads_ID)
        .field("IosAndroid_Ads_ID", &Manager::IosAndroid_Ads_ID)
        .field("TestAdmob_Ads_ID", &Manager::TestAdmob_Ads_ID)
        .field("ADMOB_ID", &Manager::ADMOB_ID)
        .method("ShowBanner", &Manager::ShowBanner);
}

void register_consent_and_app_open(engine::Registry& reg) {
    reg.component<GDPR_ZentoManager>("GDPR_ZentoManager")
        .method("LoadConsentForm", &GDPR_ZentoManager::LoadConsentForm);
    reg.component<appOpenManager>("appOpenManager")
        .field("TestAds", &appOpenManager::TestAds)
        .field("Admob_App_Open", &appOpenManager::Admob_App_Open)
        .method("LoadAd", &appOpenManager::LoadAd)
        .method("ShowAdIfAvailable", &appOpenManager::ShowAdIfAvailable)
        .method("showAppOpen", &appOpenManager::showAppOpen);
}

// Read-only globals for values that scripts may look at but not set.
template <class Get>
void read_only(engine::Registry& reg, const std::string& name, Get get) {
    // The global's type is taken from what the getter returns, with const and reference stripped,
    // because the registry needs a plain value type. The IsAdAvailable getter below, for example,
    // gives a global of type bool.
    reg.read_only_global<std::decay_t<decltype(get())>>(name, get);
}

// Static members are registered by address, so a script reads and writes the same variables that
// the ad code uses. The read-only entries go through getters instead and give a script nothing to
// write to.
void register_globals(engine::Registry& reg) {
    reg.global("AdsHandler.rAdStatus", &AdsHandler::rAdStatus);
    reg.global("AdsHandler.riAdStatus", &AdsHandler::riAdStatus);
    reg.global("AdsHandler.iAdStatus", &AdsHandler::iAdStatus);
    reg.global("AdsHandler.smallBannerStatus", &AdsHandler::smallBannerStatus);
    reg.global("AdsHandler.small2ndBannerStatus", &AdsHandler::small2ndBannerStatus);
    reg.global("AdsHandler.mediumBannerStatus", &AdsHandler::mediumBannerStatus);
    // Holding the flags as bool pointers makes the compiler refuse an entry whose member is static
    // but of another type. The array itself may go out of scope after the loop, since the pointers
    // lead to static members.
    const std::pair<const char*, bool*> flags[] = {
        {"Interstitial_HighEcpm", &Manager::Interstitial_HighEcpm},
        {"NimboAds", &Manager::NimboAds},
        {"RewardVideo_High_Ecpm", &Manager::RewardVideo_High_Ecpm},
        {"NimboRewarded", &Manager::NimboRewarded},
        {"FirstBanner_Medium_Ecpm", &Manager::FirstBanner_Medium_Ecpm},
        {"FirstBanner_Low_Ecpm", &Manager::FirstBanner_Low_Ecpm},
        {"SecondBanner_Medium_Ecpm", &Manager::SecondBanner_Medium_Ecpm},
        {"SecondBanner_Low_Ecpm", &Manager::SecondBanner_Low_Ecpm},
        {"MediumBanner_Medium_Ecpm", &Manager::MediumBanner_Medium_Ecpm},
        {"MediumBanner_Low_Ecpm", &Manager::MediumBanner_Low_Ecpm},
        {"isSmallBannerLoadedFirst", &Manager::isSmallBannerLoadedFirst},
        {"isSmallBannerLoadedSecond", &Manager::isSmallBannerLoadedSecond},
        {"isMediumBannerLoaded", &Manager::isMediumBannerLoaded},
        {"Logs", &Manager::Logs},
    };
    // The class prefix is added here, so the entry "Logs" becomes the global
    // "ZentoAdmobAdsManager.Logs". The table must therefore hold bare member names.
    for (const auto& [name, flag] : flags) reg.global(std::string("ZentoAdmobAdsManager.") + name, flag);
    // Fallback events read as their number of entries.
    const std::pair<const char*, Manager::FallbackEvent*> events[] = {
        {"Int_Nimbo", &Manager::Int_Nimbo},
        {"RewardVideo_Nimbo", &Manager::RewardVideo_Nimbo},
        {"First_Small_Banner_Low_Ecpm", &Manager::First_Small_Banner_Low_Ecpm},
        {"Second_Small_banner_Low_Ecpm", &Manager::Second_Small_banner_Low_Ecpm},
        {"MediumbannerLowEcpm", &Manager::MediumbannerLowEcpm},
    };
    // The getter outlives this loop, so it takes its own copy of the event pointer. The copy is
    // spelled event = event because a structured binding cannot portably be captured by its bare
    // name. The number of entries is counted at the time of the call, not at registration.
    for (const auto& [name, event] : events)
        read_only(reg, std::string("ZentoAdmobAdsManager.") + name,
                  [event = event] { return event->count(); });
    read_only(reg, "appOpenManager.IsAdAvailable", [] {
        // The manager is looked up inside the getter because none may exist when the types are
        // registered, and a scene change may replace it later. With no manager the global reads
        // false, so a script can ask before any scene is loaded.
        const appOpenManager* manager = appOpenManager::instance.get();
        return manager && manager->IsAdAvailable();
    });
}

// Covers the components that game screens use to ask for ads. Their methods are bound by name, so
// a script can call one directly without a button press.
void register_call_sites(engine::Registry& reg) {
    reg.component<AdCallingFn>("AdCallingFn")
        .field("IsGamePlay", &AdCallingFn::IsGamePlay)
        .method("LoadInterstitial", &AdCallingFn::LoadInterstitial)
        .method("SmartBanners", &AdCallingFn::SmartBanners)
        .method("ShowInterstitial", &AdCallingFn::ShowInterstitial)
        .method("HomeAds", &AdCallingFn::HomeAds);
    reg.component<callingAdsFun>("callingAdsFun")
        .method("Load_Interstitial", &callingAdsFun::Load_Interstitial);
    // Registered with its name alone: it offers scripts no fields or methods, but lookups by type
    // can still find it on an object.
    reg.component<ShowBigBanner>("ShowBigBanner");
    reg.component<showAD>("showAD")
        .field("reward", &showAD::reward)
        .method("showBanner", &showAD::showBanner)
        .method("loadInter", &showAD::loadInter)
        .method("showInt", &showAD::showInt)
        .method("showReward", &showAD::showReward)
        .method("rewardDone", &showAD::rewardDone)
        .method("bigBanner", &showAD::bigBanner);
    reg.component<LoadingAds>("LoadingAds")
        .field("handler", &LoadingAds::handler)
        .field("IsTimeScaled", &LoadingAds::IsTimeScaled)
        .method("ShowInt", &LoadingAds::ShowInt)
        .method("ShowNextScreen", &LoadingAds::ShowNextScreen)
        .method("DisableLoading", &LoadingAds::DisableLoading);
    // Whether an after-loading callback is set; scripts may clear it with false.
    reg.global_value<bool>(
        "LoadingAds.Notify", [] { return static_cast<bool>(LoadingAds::Notify); },
        [](const bool& value) -> std::string {
            // The setter answers with an error text, and an empty text means the value was taken;
            // the script command set-global stops the script on anything else. A bool cannot say
            // which function to call, so true is refused and false is the one value that has an
            // effect.
            if (value) return "only false (clear the callback) can be set";
            LoadingAds::Notify = nullptr;
            return "";
        });
}

// Builds the enumeration's names from the event table, with the row index as the number: row 0
// gets 0, row 1 gets 1. The names fit only while the rows stand in the order of the enumerators'
// values, so a new event has to go in at the same position in both.
void register_event_log(engine::Registry& reg) {
    std::vector<std::pair<std::string, int>> members;
    const auto table = admob_event_table();
    for (std::size_t i = 0; i < table.size(); ++i) members.emplace_back(table[i].member, static_cast<int>(i));
    reg.enumeration<AdmobEvents>("AdmobEvents", std::move(members));
}

// Links is a plain record and gets its field names here, ahead of cpManager, whose _links field is
// a list of them.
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
    reg.read_only_global<engine::Ref<cpManager>>("cpManager.instance", [] { return cpManager::instance; });
    reg.component<LoadCp>("LoadCp")
        .field("CpID", &LoadCp::CpID)
        .field("YourRawImage", &LoadCp::YourRawImage)
        .method("OpenLink", &LoadCp::OpenLink);
    reg.component<CPLink>("CPLink").method("CP", &CPLink::CP);
}

}  // namespace

// Has no guard of its own against a second call; register_all_types makes sure that it runs once.
// A new helper must be added to this list, or its types stay unknown to scripts.
void register_ads_types(engine::Registry& reg) {
    register_values(reg);
    register_manager(reg);
    register_consent_and_app_open(reg);
    register_globals(reg);
    register_call_sites(reg);
    register_event_log(reg);
    register_cross_promotion(reg);
}

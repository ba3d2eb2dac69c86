/*
 * Passes a scene's ad requests on to the AdsHandler, which is looked up afresh in each call;
 * without one the ad calls are skipped.
 */
#include "ads/AdCallingFn.h"

#include "ads/AdsHandler.h"
#include "platform/engine/Engine.h"

namespace {
constexpr double kReloadDelay = 0.5;
}

void AdCallingFn::on_start() {
    LoadInterstitial();
    SmartBanners();
}

void AdCallingFn::LoadInterstitial() {
    if (auto* ads = engine::find_first<AdsHandler>()) ads->LoadInterstitialAd();
}

void AdCallingFn::SmartBanners() {
    auto* ads = engine::find_first<AdsHandler>();
    if (!ads) return;
    // Banner 2 is shown in either case; IsGamePlay holds back banner 1 alone.
    if (!IsGamePlay) ads->Show_SmallBanner1();
    ads->Show_SmallBanner2();
}

void AdCallingFn::ShowInterstitial() {
    if (auto* ads = engine::find_first<AdsHandler>()) ads->ShowInterstitialAd();
    // Scheduled outside the handler check, so it runs either way.
    invoke("LoadInterstitial", kReloadDelay);
}

void AdCallingFn::HomeAds() {
    auto* ads = engine::find_first<AdsHandler>();
    if (!ads) return;
    ads->Hide_SmallBanner1Event();
    ads->ShowMediumBanner(platform::ads::AdPosition::BottomLeft);
}

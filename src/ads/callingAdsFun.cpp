/*
 * Shows an interstitial through the AdsHandler found at that moment and then asks it for another;
 * when none is found, nothing is shown or loaded.
 */
#include "ads/callingAdsFun.h"

#include "ads/AdsHandler.h"
#include "platform/engine/Engine.h"

namespace {
constexpr double kReloadDelay = 0.5;
}

void callingAdsFun::on_enable() {
    auto* ads = engine::find_first<AdsHandler>();
    if (!ads) return;
    ads->ShowInterstitialAd();
    invoke("Load_Interstitial", kReloadDelay);
}

void callingAdsFun::on_disable() {
    Load_Interstitial();
}

void callingAdsFun::Load_Interstitial() {
    if (auto* ads = engine::find_first<AdsHandler>()) ads->LoadInterstitialAd();
}

#include "ads/LoadingAds.h"

#include "platform/engine/Engine.h"

namespace {
constexpr double kInterstitialDelay = 0.2;
constexpr double kNextScreenDelay = 0.1;
constexpr double kHideDelay = 0.1;
}  // namespace

void LoadingAds::on_enable() {
    invoke("ShowInt", kInterstitialDelay);
}

void LoadingAds::ShowInt() {
    if (AdsHandler* ads = handler.get()) ads->ShowInterstitialAd();
    invoke("ShowNextScreen", kNextScreenDelay);
}

void LoadingAds::ShowNextScreen() {
    if (IsTimeScaled)
        object().set_active(false);
    else
        invoke("DisableLoading", kHideDelay);
    // A copy: the callback may replace Notify (show the screen again) while it runs.
    if (const AfterLoading notify = Notify) notify();
}

void LoadingAds::DisableLoading() {
    object().set_active(false);
}

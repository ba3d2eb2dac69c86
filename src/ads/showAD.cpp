/*
 * Each request looks up the AdsHandler afresh and does nothing when there is none, so the buttons
 * also work in a scene without an ad manager. Only showReward expects an answer: its callback
 * leads to rewardDone, which switches the reward object on.
 */
#include "ads/showAD.h"

#include "ads/AdsHandler.h"
#include "platform/engine/Engine.h"

void showAD::showBanner() {
    auto* ads = engine::find_first<AdsHandler>();
    if (!ads) return;
    ads->Show_SmallBanner1();
    ads->Show_SmallBanner2();
}

void showAD::loadInter() {
    if (auto* ads = engine::find_first<AdsHandler>()) ads->LoadInterstitialAd();
}

void showAD::showInt() {
    if (auto* ads = engine::find_first<AdsHandler>()) ads->ShowInterstitialAd();
}

void showAD::showReward() {
    auto* ads = engine::find_first<AdsHandler>();
    if (!ads) return;
    // The reward may be granted after this screen is gone; the handle then reads as empty.
    ads->ShowRewardedAdsBoth([self = engine::Ref<showAD>(this)] {
        if (showAD* screen = self.get()) screen->rewardDone();
    });
}

void showAD::rewardDone() {
    engine::set_active(reward, true);
}

void showAD::bigBanner() {
    if (auto* ads = engine::find_first<AdsHandler>())
        ads->ShowMediumBanner(platform::ads::AdPosition::Center);
}

/*
 * Swaps banners with the panel's visibility: enabling hides small banner 1 and shows the medium
 * one, disabling reverses that; without an AdsHandler nothing happens.
 */
#include "ads/ShowBigBanner.h"

#include "ads/AdsHandler.h"
#include "platform/engine/Engine.h"

void ShowBigBanner::on_enable() {
    auto* ads = engine::find_first<AdsHandler>();
    if (!ads) return;
    ads->Hide_SmallBanner1Event();
    ads->ShowMediumBanner(platform::ads::AdPosition::BottomLeft);
}

void ShowBigBanner::on_disable() {
    auto* ads = engine::find_first<AdsHandler>();
    if (!ads) return;
    ads->HideMediumBannerEvent();
    ads->Show_SmallBanner1();
}

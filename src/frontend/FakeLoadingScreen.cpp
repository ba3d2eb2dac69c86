/*
 * Drives a timed overlay: enabling it empties the bar and shows the banner, and each update
 * advances the bar and acts on the marks that come back.
 */
#include "frontend/FakeLoadingScreen.h"

#include "ads/AdsHandler.h"
#include "frontend/LoadingBar.h"
#include "platform/engine/Engine.h"

void FakeLoadingScreen::on_enable() {
    if (engine::Image* bar = filBar.get()) bar->set_fill_amount(0);
    if (AdsHandler* ads = engine::find_first<AdsHandler>())
        ads->ShowMediumBanner(platform::ads::AdPosition::BottomLeft);
}

void FakeLoadingScreen::on_update() {
    engine::Image* bar = required_once(&FakeLoadingScreen::filBar);
    // Without a bar no time is counted, so Screen is not revealed either.
    if (!bar) return;
    const LoadingBarMarks marks = advance_loading_bar(*bar, medium, oneTime);
    if (marks.banner)
        if (AdsHandler* ads = engine::find_first<AdsHandler>()) ads->HideMediumBannerEvent();
    if (marks.end) set_active_required(&FakeLoadingScreen::Screen, true);
}

/*
 * Restarts the bar and puts up the medium banner whenever the overlay is enabled, then advances
 * the bar each frame and acts on the marks that step returns. The latches medium and oneTime are
 * not cleared on enabling, so only the bar starts over.
 */
#include "frontend/fakeLoading.h"

#include "ads/AdsHandler.h"
#include "frontend/LoadingBar.h"
#include "platform/engine/Engine.h"

void fakeLoading::on_enable() {
    if (engine::Image* bar = filBar.get()) bar->set_fill_amount(0);
    if (AdsHandler* ads = engine::find_first<AdsHandler>()) {
        ads->Hide_SmallBanner1Event();
        ads->ShowMediumBanner(platform::ads::AdPosition::BottomLeft);
    }
}

void fakeLoading::on_update() {
    engine::Image* bar = required_once(&fakeLoading::filBar);
    if (!bar) return;
    const LoadingBarMarks marks = advance_loading_bar(*bar, medium, oneTime);
    if (marks.banner)
        if (AdsHandler* ads = engine::find_first<AdsHandler>()) {
            ads->HideMediumBannerEvent();
            ads->Show_SmallBanner1();
        }
    if (marks.end)
        if (engine::Engine* e = engine::Engine::current()) e->load_scene(sceneName);
}

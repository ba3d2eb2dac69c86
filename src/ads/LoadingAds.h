#pragma once
// The loading-ad screen: requests an interstitial shortly after it is shown, then runs the
// after-loading callback and hides itself.

#include "ads/AdsHandler.h"
#include "platform/engine/Component.h"

class LoadingAds : public engine::Component {
public:
    engine::Ref<AdsHandler> handler;
    // Run when the screen finishes; set by AdsHandler::ShowInt. Keeps its value after running.
    static inline AfterLoading Notify;
    // Hide the screen at once with the callback instead of 0.1 s after it.
    bool IsTimeScaled = false;

    void on_enable() override;
    void ShowInt();
    void ShowNextScreen();
    void DisableLoading();
};

#pragma once
// Gives a scene its interstitial and small banners: loads an interstitial and shows the small
// banners before the first frame; buttons and scene events call the rest.

#include "platform/engine/Component.h"

class AdCallingFn : public engine::Component {
public:
    // The component sits in a gameplay scene: small banner 1 is not shown by it.
    bool IsGamePlay = false;

    void on_start() override;
    void LoadInterstitial();
    void SmartBanners();
    // Shows an interstitial if one is ready and loads the next one 0.5 s later (also without an
    // ad manager: the delayed load looks for one again).
    void ShowInterstitial();
    // Swaps small banner 1 for the medium banner at the bottom left.
    void HomeAds();
};

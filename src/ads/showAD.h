#pragma once
// Button handlers that ask the ad manager for one advertisement each.

#include "platform/engine/Component.h"

class showAD : public engine::Component {
public:
    // Shown when a rewarded advertisement asked for here grants its reward; never hidden again.
    engine::Ref<engine::SceneObject> reward;

    void showBanner();
    void loadInter();
    void showInt();
    // Alternates between the rewarded video and the rewarded interstitial; rewardDone runs when
    // the reward is granted.
    void showReward();
    void rewardDone();
    // The medium banner at the centre.
    void bigBanner();
};

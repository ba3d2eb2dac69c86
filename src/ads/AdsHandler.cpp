#include "ads/AdsHandler.h"

#include <utility>

#include "ads/LoadingAds.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

void AdsHandler::ShowInt(AfterLoading afterLoading, bool IsTimeScaled) {
    engine::SceneObject* screen = Loading.get();
    LoadingAds* loading = screen ? screen->get_component<LoadingAds>() : nullptr;
    if (!loading) return;
    loading->IsTimeScaled = IsTimeScaled;
    LoadingAds::Notify = std::move(afterLoading);
    screen->set_active(true);
}

void AdsHandler::ShowRewardedAdsBoth(RewardUserDelegate reward) {
    // The counter flips whether or not anything was shown.
    if (a == 1) {
        ShowRewardedInterstitialAd(std::move(reward));
        a = 0;
    } else if (a == 0) {
        ShowRewardedVideo(std::move(reward));
        a = 1;
    }
}

void AdsHandler::ShowRewardVideo() {
    // The reward may run long after this call; it finds this handler again, or nothing.
    ShowRewardedAdsBoth([self = engine::Ref<AdsHandler>(this)] {
        if (AdsHandler* handler = self.get()) handler->GiveReward();
    });
}

void AdsHandler::GiveReward() {
    engine::log_info("RewardGiven");
}

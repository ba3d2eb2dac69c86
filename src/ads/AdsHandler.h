#pragma once
// The ad manager as the rest of the game knows it. Screens find it with
// engine::find_first<AdsHandler>() and skip their advertisement calls when there is none.

#include <cstdint>
#include <functional>

#include "platform/ads_sdk/BannerView.h"
#include "platform/engine/Component.h"
#include "platform/engine/EnumNames.h"

enum class AdsLoadingStatus : std::int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };
inline constexpr engine::EnumNames<AdsLoadingStatus, 4> kAdsLoadingStatusNames{
    {{"NotLoaded", AdsLoadingStatus::NotLoaded},
     {"Loading", AdsLoadingStatus::Loading},
     {"Loaded", AdsLoadingStatus::Loaded},
     {"NoInventory", AdsLoadingStatus::NoInventory}}};

// Grants the caller's reward when run (at most once per shown advertisement, on the main thread).
using RewardUserDelegate = std::function<void()>;
// Runs when the loading-ad screen has finished.
using AfterLoading = std::function<void()>;

class AdsHandler : public engine::Component {
public:
    bool EnableTestModeAds = false;
    bool DisableDebugLogs = true;

    // Slot statuses, process-wide.
    static inline AdsLoadingStatus rAdStatus = AdsLoadingStatus::NotLoaded;
    static inline AdsLoadingStatus riAdStatus = AdsLoadingStatus::NotLoaded;
    static inline AdsLoadingStatus iAdStatus = AdsLoadingStatus::NotLoaded;
    static inline AdsLoadingStatus smallBannerStatus = AdsLoadingStatus::NotLoaded;
    static inline AdsLoadingStatus small2ndBannerStatus = AdsLoadingStatus::NotLoaded;
    static inline AdsLoadingStatus mediumBannerStatus = AdsLoadingStatus::NotLoaded;

    // The loading-ad screen (carries a LoadingAds component).
    engine::Ref<engine::SceneObject> Loading;

    virtual bool IsInterstitialAdReady() = 0;
    virtual void ShowInterstitialAd() = 0;
    virtual void LoadInterstitialAd() = 0;
    virtual bool IsSmallFirstBannerReady() = 0;
    virtual void Load_SmallBanner1() = 0;
    virtual void Show_SmallBanner1() = 0;
    virtual void Hide_SmallBanner1Event() = 0;
    virtual bool IsSecondBannerReady() = 0;
    virtual void Load_SmallBanner2() = 0;
    virtual void Show_SmallBanner2() = 0;
    virtual void Hide_SmallBanner2Event() = 0;
    virtual bool IsMediumBannerReady() = 0;
    virtual void LoadMediumBanner() = 0;
    virtual void ShowMediumBanner(platform::ads::AdPosition pos) = 0;
    virtual void HideMediumBannerEvent() = 0;
    virtual bool IsRewardedAdReady() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void ShowRewardedVideo(RewardUserDelegate reward) = 0;
    virtual void LoadRewardedInterstitial() = 0;
    virtual void ShowRewardedInterstitialAd(RewardUserDelegate reward) = 0;
    virtual bool IsRewardedInterstitialAdReady() = 0;

    // Shows the loading-ad screen, which runs `afterLoading` when it has finished.
    void ShowInt(AfterLoading afterLoading, bool IsTimeScaled);
    // Alternates between the rewarded interstitial and the rewarded video.
    void ShowRewardedAdsBoth(RewardUserDelegate reward);
    void ShowRewardVideo();
    void GiveReward();

protected:
    int a = 0;
};

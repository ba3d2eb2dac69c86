#pragma once
// Banner views of the primary ad network. A view is created visible at its position; LoadAd asks
// for an ad, which appears when it loads if the view is visible then. Showing and hiding only
// change visibility. The first time a loaded ad is visible the view records an impression and a
// paid event. A click (AdNetworks::banners()[i].click(), the window's or a test's) raises clicked
// and full screen opened, then full screen closed when the landing page goes (the profile's
// banner show seconds). All events arrive on the SDK's callback thread.

#include <memory>
#include <string>

#include "platform/ads_sdk/AdEvent.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/engine/EnumNames.h"

namespace platform::ads {

namespace detail {
struct BannerState;
}

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
inline constexpr engine::EnumNames<AdPosition, 7> kAdPositionNames{{{"Top", AdPosition::Top},
                                                                    {"Bottom", AdPosition::Bottom},
                                                                    {"TopLeft", AdPosition::TopLeft},
                                                                    {"TopRight", AdPosition::TopRight},
                                                                    {"BottomLeft", AdPosition::BottomLeft},
                                                                    {"BottomRight", AdPosition::BottomRight},
                                                                    {"Center", AdPosition::Center}}};
const char* to_string(AdPosition position);

struct AdSize {
    int Width = 0;
    int Height = 0;

    static const AdSize Banner;           // 320 x 50
    static const AdSize MediumRectangle;  // 300 x 250

    bool operator==(const AdSize&) const = default;
};

struct BannerViewEvents {
    AdEvent<> OnBannerAdLoaded;
    AdEvent<LoadAdError> OnBannerAdLoadFailed;
    AdEvent<AdValue> OnAdPaid;
    AdEvent<> OnAdImpressionRecorded;
    AdEvent<> OnAdClicked;
    AdEvent<> OnAdFullScreenContentOpened;
    AdEvent<> OnAdFullScreenContentClosed;
};

class BannerView {
public:
    BannerView(std::string ad_unit_id, AdSize size, AdPosition position);
    // Destroys the view (see Destroy).
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void SetPosition(AdPosition position);
    // Removes the view and drops its pending events; once it has returned (called anywhere but
    // inside one of this view's handlers) none of its handlers is running or will run.
    void Destroy();

    bool IsVisible() const;
    AdPosition GetPosition() const;
    AdSize GetAdSize() const;
    const std::string& GetAdUnitID() const;
    // The response of the latest successful load; empty before one.
    ResponseInfo GetResponseInfo() const;

private:
    std::shared_ptr<detail::BannerState> state_;

public:
    AdEvent<>& OnBannerAdLoaded;
    AdEvent<LoadAdError>& OnBannerAdLoadFailed;
    AdEvent<AdValue>& OnAdPaid;
    AdEvent<>& OnAdImpressionRecorded;
    AdEvent<>& OnAdClicked;
    AdEvent<>& OnAdFullScreenContentOpened;
    AdEvent<>& OnAdFullScreenContentClosed;
};

}  // namespace platform::ads

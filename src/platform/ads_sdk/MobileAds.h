#pragma once
// Primary ad network SDK: initialization with the adapter-status map, the main-thread executor,
// and the full-screen formats (interstitial, rewarded, rewarded interstitial, app-open). Banner
// views are in BannerView.h, the consent platform in Consent.h.
//
// Threads: every completion and ad event of this SDK arrives on the SDK's callback thread, never
// on the main thread, after the latency of the active behaviour profile (AdNetworks.h). Handlers
// that change game state hand the change to MobileAdsEventExecutor::ExecuteInUpdate.
// Calls into the SDK are allowed from any thread, including from its own callbacks.
//
// Names: the SDK surface keeps the SDK's PascalCase names (Load, CanShowAd, OnAdPaid, ...); the
// simulation's own controls (AdNetworks, clocks) use the engine's snake_case.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads_sdk/AdEvent.h"

namespace platform::ads {

namespace detail {
struct AdState;
class AdKey;
}  // namespace detail

// Error codes of the primary network, all in the domain kErrorDomain.
struct AdErrorCode {
    static constexpr int InternalError = 0;
    static constexpr int InvalidRequest = 1;
    static constexpr int NetworkError = 2;
    static constexpr int NoFill = 3;
    // Presentation of a full-screen ad.
    static constexpr int AdAlreadyShown = 10;
    static constexpr int AnotherAdShowing = 11;
};
inline constexpr const char* kErrorDomain = "platform.ads";

// Ad units the simulated network publishes for test builds.
struct TestAdUnits {
    static constexpr const char* Interstitial = "hh-sim-pub-0000000000000001/1000000001";
    static constexpr const char* Rewarded = "hh-sim-pub-0000000000000001/1000000002";
    static constexpr const char* RewardedInterstitial = "hh-sim-pub-0000000000000001/1000000003";
    static constexpr const char* AppOpen = "hh-sim-pub-0000000000000001/1000000004";
    static constexpr const char* Banner = "hh-sim-pub-0000000000000001/1000000005";
};

// A new, empty request; the simulated networks do not target.
struct AdRequest {};

// Value of one paid event: `Value` in micros of `CurrencyCode` (1'000'000 micros = 1 unit).
struct AdValue {
    std::int64_t Value = 0;
    std::string CurrencyCode;
};

struct Reward {
    std::string Type;
    double Amount = 0.0;
};

// Who served a response. Empty (no response id) for a load that got no ad.
class ResponseInfo {
public:
    ResponseInfo() = default;
    ResponseInfo(std::string response_id, std::string adapter_class_name)
        : response_id_(std::move(response_id)), adapter_class_name_(std::move(adapter_class_name)) {}

    const std::string& GetResponseId() const { return response_id_; }
    const std::string& GetMediationAdapterClassName() const { return adapter_class_name_; }
    // One line, e.g. {"ResponseId":"sim-12","AdapterClassName":"HerdAds.Sim.MobileAds"}.
    std::string ToString() const;

private:
    std::string response_id_;
    std::string adapter_class_name_;
};

// Error of a full-screen presentation (OnAdFullScreenContentFailed).
class AdError {
public:
    AdError(int code, std::string message, std::string domain = kErrorDomain)
        : code_(code), message_(std::move(message)), domain_(std::move(domain)) {}

    int GetCode() const { return code_; }
    const std::string& GetMessage() const { return message_; }
    const std::string& GetDomain() const { return domain_; }
    // "Code: 3, Domain: platform.ads, Message: No fill."
    std::string ToString() const;

private:
    int code_;
    std::string message_;
    std::string domain_;
};

// Error of a load; carries the response info of the failed request.
class LoadAdError : public AdError {
public:
    LoadAdError(int code, std::string message, ResponseInfo response_info, std::string domain = kErrorDomain)
        : AdError(code, std::move(message), std::move(domain)), response_info_(std::move(response_info)) {}

    const ResponseInfo& GetResponseInfo() const { return response_info_; }
    // AdError::ToString() followed by ", ResponseInfo: " and the response info's text.
    std::string ToString() const;

private:
    ResponseInfo response_info_;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
    AdapterState InitializationState = AdapterState::NotReady;
    std::string Description;
};

class InitializationStatus {
public:
    // Adapter class name → status, in the order the network reports them.
    using AdapterStatusMap = std::vector<std::pair<std::string, AdapterStatus>>;

    explicit InitializationStatus(AdapterStatusMap adapters) : adapters_(std::move(adapters)) {}
    const AdapterStatusMap& GetAdapterStatusMap() const { return adapters_; }
    // The status of one adapter, or nullptr when the network did not report it.
    const AdapterStatus* GetAdapterStatus(const std::string& class_name) const;

private:
    AdapterStatusMap adapters_;
};

class MobileAds {
public:
    // Starts the network; `completion` receives the adapter statuses of the active profile on the
    // callback thread. Every call gets its own completion.
    static void Initialize(std::function<void(const InitializationStatus&)> completion);
};

// The main-thread executor: `work` runs on the main thread during the next frame update
// (the engine's MainThreadQueue). Safe from any thread.
class MobileAdsEventExecutor {
public:
    static void ExecuteInUpdate(std::function<void()> work);
};

// Common part of the full-screen formats. An ad is shown at most once; Destroy() drops its
// pending events, and once Destroy() has returned (called anywhere but inside one of this ad's own
// handlers) none of its handlers is running or will run.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // True while the ad is loaded, not yet shown, not destroyed.
    bool CanShowAd() const;
    void Destroy();
    const ResponseInfo& GetResponseInfo() const;
    const std::string& GetAdUnitID() const;

    AdEvent<AdValue> OnAdPaid;
    AdEvent<> OnAdImpressionRecorded;
    AdEvent<> OnAdClicked;
    AdEvent<> OnAdFullScreenContentOpened;
    AdEvent<> OnAdFullScreenContentClosed;
    AdEvent<AdError> OnAdFullScreenContentFailed;

protected:
    explicit FullScreenAd(std::shared_ptr<detail::AdState> state);
    // Shows the ad as the overlay (AdNetworks::overlay). Fails to open (OnAdFullScreenContentFailed)
    // when the ad was already shown, another full-screen ad is up, or the profile says so.
    // `on_reward` (rewarded formats) runs on the callback thread when the ad has run to its end,
    // before OnAdFullScreenContentClosed.
    void show_ad(std::function<void(Reward)> on_reward);

    std::shared_ptr<detail::AdState> state_;
};

class InterstitialAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    // Completion on the callback thread: (ad, nothing) when filled, (nullptr, error) when not;
    // a profile may also answer (nullptr, nothing).
    static void Load(const std::string& ad_unit_id, const AdRequest& request, LoadCallback completion);
    void Show();

    InterstitialAd(const detail::AdKey&, std::shared_ptr<detail::AdState> state);
};

class AppOpenAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& ad_unit_id, const AdRequest& request, LoadCallback completion);
    void Show();

    AppOpenAd(const detail::AdKey&, std::shared_ptr<detail::AdState> state);
};

class RewardedAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& ad_unit_id, const AdRequest& request, LoadCallback completion);
    // `user_earned_reward` runs once, only if the ad runs to its end; not when it is closed early.
    void Show(std::function<void(Reward)> user_earned_reward);
    Reward GetRewardItem() const;

    RewardedAd(const detail::AdKey&, std::shared_ptr<detail::AdState> state);
};

class RewardedInterstitialAd final : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& ad_unit_id, const AdRequest& request, LoadCallback completion);
    void Show(std::function<void(Reward)> user_earned_reward);
    Reward GetRewardItem() const;

    RewardedInterstitialAd(const detail::AdKey&, std::shared_ptr<detail::AdState> state);
};

}  // namespace platform::ads

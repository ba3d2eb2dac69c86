#pragma once
// The ad manager: loads and shows every advertisement of the game through the primary network
// (price tiers by eCPM) and falls back to the secondary network. Created with its scene, it
// survives every later scene change; its slot statuses, tier flags and fallback events are
// process-wide.
//
// Threads: every operation runs on the main thread. Primary SDK callbacks arrive on the SDK's
// callback thread: a load completion stores its ad and registers the ad's handlers there; the
// handlers write their lines there and hand every change of statuses, tier flags, fallback
// events and rewards to the main-thread executor. Secondary SDK callbacks arrive on the main
// thread and act directly.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdmobEvents.h"
#include "ads/AdsHandler.h"
#include "ads/HeldAd.h"
#include "ads/ZentoADMobID.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/ads_sdk/NimboAds.h"

class ZentoAdmobAdsManager : public AdsHandler,
                             public platform::ads::INimboInitializationListener,
                             public platform::ads::INimboLoadListener,
                             public platform::ads::INimboShowListener {
public:
    using LoadOperation = void (ZentoAdmobAdsManager::*)();

    // A load operation of one ad manager: what a fallback event holds.
    struct BoundLoad {
        engine::Ref<ZentoAdmobAdsManager> manager;
        LoadOperation operation = nullptr;
        bool operator==(const BoundLoad&) const = default;
    };
    using InterstitialNimbo = BoundLoad;
    using RewardVideoNimbo = BoundLoad;
    using SmallFirstBannerLow = BoundLoad;
    using SmallBannr2ndLowEcmp = BoundLoad;
    using MediumBannerLowECPM = BoundLoad;

    // A process-wide, counted list of load operations: each subscription adds one entry.
    class FallbackEvent {
    public:
        void subscribe(ZentoAdmobAdsManager& manager, LoadOperation operation);
        // Removes the last equal entry; does nothing when there is none.
        void unsubscribe(ZentoAdmobAdsManager& manager, LoadOperation operation);
        // Runs every entry once, in order, as the list stood when raised; entries whose manager
        // is gone are skipped.
        void raise() const;
        std::size_t count() const { return entries_.size(); }
        void clear() { entries_.clear(); }

    private:
        std::vector<BoundLoad> entries_;
    };

    ZentoAdmobAdsManager();
    ZentoAdmobAdsManager(const ZentoAdmobAdsManager&) = delete;
    ~ZentoAdmobAdsManager() override;

    // Editor settings: where the small banners are placed.
    platform::ads::AdPosition banner1 = platform::ads::AdPosition::Top;
    platform::ads::AdPosition banner2 = platform::ads::AdPosition::Bottom;
    ZentoADMobID AndroidAdmob_Ads_ID;  // production identifiers
    ZentoADMobID IosAndroid_Ads_ID;    // a second platform's; not selected by this build
    ZentoADMobID TestAdmob_Ads_ID;     // test identifiers
    ZentoADMobID ADMOB_ID;             // the record in use, chosen when created

    // Silences the debug log while true.
    static inline bool Logs = false;

    // Interstitial: one primary tier, then the secondary network.
    HeldAd<platform::ads::InterstitialAd> Interstitial_High_Ecpm;
    static inline bool Interstitial_HighEcpm = true;
    static inline bool NimboAds = false;
    static inline FallbackEvent Int_Nimbo;

    // Rewarded video: one primary tier, then the secondary network.
    HeldAd<platform::ads::RewardedAd> rewardBasedVideo;
    static inline bool RewardVideo_High_Ecpm = true;
    static inline bool NimboRewarded = false;
    static inline FallbackEvent RewardVideo_Nimbo;

    // Rewarded interstitial: primary only. The loaded flag is shared with load completions.
    HeldAd<platform::ads::RewardedInterstitialAd> rewardedInterstitialAd;
    std::shared_ptr<std::atomic<bool>> rewardedInterstitialHighECPMLoaded =
        std::make_shared<std::atomic<bool>>(false);

    // Banner slots: a medium-tier and a low-tier view each, empty until that tier first loads.
    std::unique_ptr<platform::ads::BannerView> SmallBanner_L_Medium_Ecpm;
    std::unique_ptr<platform::ads::BannerView> SmallBanner_L_Low_ECPM;
    std::unique_ptr<platform::ads::BannerView> SmallBanner_R_Medium_Ecpm;
    std::unique_ptr<platform::ads::BannerView> SmallBanner_R_Low_ECPM;
    std::unique_ptr<platform::ads::BannerView> MediumBannerMediumEcpm;
    std::unique_ptr<platform::ads::BannerView> MediumBannerLowEcpm;
    static inline bool FirstBanner_Medium_Ecpm = true;
    static inline bool FirstBanner_Low_Ecpm = false;
    static inline bool SecondBanner_Medium_Ecpm = true;
    static inline bool SecondBanner_Low_Ecpm = false;
    static inline bool MediumBanner_Medium_Ecpm = true;
    static inline bool MediumBanner_Low_Ecpm = false;
    static inline bool isSmallBannerLoadedFirst = false;
    static inline bool isSmallBannerLoadedSecond = false;
    static inline bool isMediumBannerLoaded = false;
    static inline FallbackEvent First_Small_Banner_Low_Ecpm;
    static inline FallbackEvent Second_Small_banner_Low_Ecpm;
    static inline FallbackEvent MediumbannerLowEcpm;

    void on_create() override;
    void on_start() override;

    bool IsInterstitialAdReady() override;
    void ShowInterstitialAd() override;
    void LoadInterstitialAd() override;
    bool IsSmallFirstBannerReady() override;
    void Load_SmallBanner1() override;
    void Show_SmallBanner1() override;
    void Hide_SmallBanner1Event() override;
    bool IsSecondBannerReady() override;
    void Load_SmallBanner2() override;
    void Show_SmallBanner2() override;
    void Hide_SmallBanner2Event() override;
    bool IsMediumBannerReady() override;
    void LoadMediumBanner() override;
    void ShowMediumBanner(platform::ads::AdPosition pos) override;
    void HideMediumBannerEvent() override;
    bool IsRewardedAdReady() override;
    void LoadRewardedVideo() override;
    void ShowRewardedVideo(RewardUserDelegate reward) override;
    void LoadRewardedInterstitial() override;
    void ShowRewardedInterstitialAd(RewardUserDelegate reward) override;
    bool IsRewardedInterstitialAdReady() override;

    void OnInitializationComplete() override;
    void OnInitializationFailed(platform::ads::NimboInitializationError error,
                                const std::string& message) override;
    void OnNimboAdsAdLoaded(const std::string& placement_id) override;
    void OnNimboAdsFailedToLoad(const std::string& placement_id, platform::ads::NimboLoadError error,
                                const std::string& message) override;
    void OnNimboAdsShowFailure(const std::string& placement_id, platform::ads::NimboShowError error,
                               const std::string& message) override;
    void OnNimboAdsShowStart(const std::string& placement_id) override;
    void OnNimboAdsShowClick(const std::string& placement_id) override;
    void OnNimboAdsShowComplete(const std::string& placement_id,
                                platform::ads::NimboShowCompletionState state) override;

    // Shows small banner 1.
    void ShowBanner();

    // Set once the primary network reports a matching adapter ready; never cleared.
    bool is_admob_initialized() const { return isAdmobInitialized; }
    // Every process-wide value of the ad layer back at its process-start value (for tests).
    static void reset_static_state();

private:
    struct BannerSlot;
    using Step = std::function<void(ZentoAdmobAdsManager&)>;

    // Runs `step` on the main thread during the next frame, if the manager is still there then.
    // Safe from any thread.
    static void on_main_thread(engine::Ref<ZentoAdmobAdsManager> manager, Step step);
    engine::Ref<ZentoAdmobAdsManager> self() const { return engine::Ref<ZentoAdmobAdsManager>(this); }

    // Initialization.
    void initialize_primary();
    void check_adapter(const std::string& class_name);
    void start_loads();
    // A secondary load (success or failure) or show failure for one of the two slots.
    void secondary_answered(const std::string& placement_id, bool stay_secondary);

    // Full-screen slots. The select operations set a slot's pair of tier flags.
    static void select_interstitial(bool secondary);
    static void select_rewarded_video(bool secondary);
    // Load completions and ad handlers run on the SDK's callback thread and reach the manager
    // only through its handle, on the main thread.
    // Whether a load completion brought an ad. An error or an empty answer writes the slot's line
    // at once and marks the slot as without inventory on the main thread.
    static bool load_answered(engine::Ref<ZentoAdmobAdsManager> manager, bool has_ad,
                              const std::optional<platform::ads::LoadAdError>& error,
                              AdsLoadingStatus& status, void (*write)(std::string_view),
                              std::string_view slot_text);
    static void register_interstitial(engine::Ref<ZentoAdmobAdsManager> manager,
                                      const std::shared_ptr<platform::ads::InterstitialAd>& ad);
    static void register_rewarded(engine::Ref<ZentoAdmobAdsManager> manager,
                                  const std::shared_ptr<platform::ads::RewardedAd>& ad);
    static void register_rewarded_interstitial(
        engine::Ref<ZentoAdmobAdsManager> manager,
        const std::shared_ptr<platform::ads::RewardedInterstitialAd>& ad);
    // A primary ad of a slot backed by the secondary network failed to open: on the main thread,
    // if the slot is still on the primary tier, it moves to the secondary network and the
    // fallback event runs its loads.
    static void move_to_secondary(engine::Ref<ZentoAdmobAdsManager> manager, const bool& primary_tier,
                                  AdsLoadingStatus& status, AdmobEvents no_inventory, void (*select)(bool),
                                  FallbackEvent& fallback);
    static void userEarnedRewardCallback(const platform::ads::Reward& reward);
    static void run_reward();
    static bool online();

    // Banner slots.
    static const BannerSlot& first_small_banner();
    static const BannerSlot& second_small_banner();
    static const BannerSlot& medium_banner();
    void load_banner(const BannerSlot& slot);
    void show_small_banner(const BannerSlot& slot);
    void hide_banner(const BannerSlot& slot);
    platform::ads::BannerView& create_view(const BannerSlot& slot, bool medium_tier);
    void register_medium_tier(const BannerSlot& slot, platform::ads::BannerView& view) const;
    void register_low_tier(const BannerSlot& slot, platform::ads::BannerView& view) const;
    void register_page_lines(platform::ads::BannerView& view, Step opened, Step closed) const;

    bool isAdmobInitialized = false;
    // The reward callback of the latest rewarded show request, until it runs (main thread only).
    static inline RewardUserDelegate NotifyReward;
};

// The ad manager's creation, initialization of both networks, fallback events and the secondary
// network's listener callbacks.

#include "ads/ZentoAdmobAdsManager.h"

#include <algorithm>
#include <utility>

#include "ads/Admob_LogHelper.h"
#include "ads/Logging.h"
#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/engine/SceneObject.h"

namespace ads = platform::ads;

// ---- fallback events -------------------------------------------------------------------------

void ZentoAdmobAdsManager::FallbackEvent::subscribe(ZentoAdmobAdsManager& manager, LoadOperation operation) {
    // Equal entries are not merged: two subscriptions of the same operation make raise call it
    // twice until one of them is unsubscribed.
    entries_.push_back({engine::Ref<ZentoAdmobAdsManager>(&manager), operation});
}

void ZentoAdmobAdsManager::FallbackEvent::unsubscribe(ZentoAdmobAdsManager& manager,
                                                      LoadOperation operation) {
    const BoundLoad wanted{engine::Ref<ZentoAdmobAdsManager>(&manager), operation};
    const auto last = std::find(entries_.rbegin(), entries_.rend(), wanted);
    // A reverse iterator's base lies one element further on, hence the std::next: with entries A,
    // B, A the search stops at the third entry and exactly that one is erased.
    if (last != entries_.rend()) entries_.erase(std::next(last).base());
}

void ZentoAdmobAdsManager::FallbackEvent::raise() const {
    // A copy: the load operations subscribe again while the list runs.
    const std::vector<BoundLoad> entries = entries_;
    // Each handle is resolved just before its call, so a manager that disappears during an earlier
    // entry is skipped too.
    for (const BoundLoad& entry : entries)
        if (ZentoAdmobAdsManager* manager = entry.manager.get()) (manager->*entry.operation)();
}

// ---- creation --------------------------------------------------------------------------------

ZentoAdmobAdsManager::ZentoAdmobAdsManager() {
    // on_create copies this into Logs, so the debug log goes silent at creation unless the setting
    // is changed in between.
    DisableDebugLogs = true;
}

ZentoAdmobAdsManager::~ZentoAdmobAdsManager() = default;

void ZentoAdmobAdsManager::reset_static_state() {
    // Values are overwritten in place because the static banner slots hold references to these
    // same variables.
    for (AdsLoadingStatus* status : {&rAdStatus, &riAdStatus, &iAdStatus, &smallBannerStatus,
                                     &small2ndBannerStatus, &mediumBannerStatus})
        *status = AdsLoadingStatus::NotLoaded;
    Logs = false;
    Interstitial_HighEcpm = RewardVideo_High_Ecpm = true;
    NimboAds = NimboRewarded = false;
    FirstBanner_Medium_Ecpm = SecondBanner_Medium_Ecpm = MediumBanner_Medium_Ecpm = true;
    FirstBanner_Low_Ecpm = SecondBanner_Low_Ecpm = MediumBanner_Low_Ecpm = false;
    isSmallBannerLoadedFirst = isSmallBannerLoadedSecond = isMediumBannerLoaded = false;
    // Clearing also drops entries of managers that are gone; raise skips those but leaves them in
    // the list.
    for (FallbackEvent* event : {&Int_Nimbo, &RewardVideo_Nimbo, &First_Small_Banner_Low_Ecpm,
                                 &Second_Small_banner_Low_Ecpm, &MediumbannerLowEcpm})
        event->clear();
    NotifyReward = nullptr;
}

void ZentoAdmobAdsManager::on_create() {
    engine::Platform::set_sleep_timeout(engine::Platform::kNeverSleep);
    object().keep_across_loads();
    Logs = DisableDebugLogs;
    // The record must be chosen before on_start passes its NimboId on and before a load reads a
    // unit from it.
    ADMOB_ID = EnableTestModeAds ? TestAdmob_Ads_ID : AndroidAdmob_Ads_ID;
}

void ZentoAdmobAdsManager::on_start() {
    initialize_primary();
    // Does not wait for the primary network. The manager passes itself as the listener, so one of
    // the two OnInitialization callbacks reports the outcome; neither starts a load.
    ads::NimboAds::Initialize(ADMOB_ID.NimboId, EnableTestModeAds, this);
}

bool ZentoAdmobAdsManager::online() {
    return engine::Platform::reachability() != engine::NetworkReachability::NotReachable;
}

void ZentoAdmobAdsManager::on_main_thread(engine::Ref<ZentoAdmobAdsManager> manager, Step step) {
    // The queued function owns its copy of the step and holds the handle, not a raw pointer,
    // because the callback that queued it has returned by the time it runs.
    ads::MobileAdsEventExecutor::ExecuteInUpdate([manager, step = std::move(step)] {
        if (ZentoAdmobAdsManager* m = manager.get()) step(*m);
    });
}

// ---- primary network -------------------------------------------------------------------------

void ZentoAdmobAdsManager::initialize_primary() {
    Admob_LogHelper::LogSender(AdmobEvents::Initializing);
    ads::MobileAds::Initialize([manager = self()](const ads::InitializationStatus& status) {
        // Each ready adapter queues its own check. The name is copied into the step, since the
        // reference into the status map is not valid beyond this callback.
        for (const auto& [class_name, adapter] : status.GetAdapterStatusMap()) {
            if (adapter.InitializationState != ads::AdapterState::Ready) continue;
            Admob_LogHelper::LogSender(AdmobEvents::Initialized);
            on_main_thread(manager, [name = class_name](ZentoAdmobAdsManager& m) { m.check_adapter(name); });
        }
    });
}

// Matches by case-sensitive substring. A ready adapter whose name holds neither word starts
// nothing and leaves isAdmobInitialized as it was.
void ZentoAdmobAdsManager::check_adapter(const std::string& class_name) {
    // Both checks run: a name holding both words starts the loads twice.
    if (class_name.find("ExampleClass") != std::string::npos) start_loads();
    if (class_name.find("MobileAds") != std::string::npos) start_loads();
}

// May run several times, once per match. A banner slot that is already ready ignores the repeat;
// one whose medium load is still pending gets a new view and keeps a single fallback entry.
void ZentoAdmobAdsManager::start_loads() {
    isAdmobInitialized = true;
    // The interstitial is left to the call sites.
    Load_SmallBanner1();
    Load_SmallBanner2();
    LoadMediumBanner();
    LoadRewardedInterstitial();
    LoadRewardedVideo();
}

// ---- secondary network -----------------------------------------------------------------------

void ZentoAdmobAdsManager::OnInitializationComplete() {
    Admob_LogHelper::LogGAEvent("nimbo_advertisement_initialized_done");
}

void ZentoAdmobAdsManager::OnInitializationFailed(ads::NimboInitializationError error,
                                                  const std::string& message) {
    // The failure is only logged: the tier flags keep their values and nothing is retried from
    // here.
    engine::log_info(std::string("nimbo_advertisement_initialization_failed: ") + ads::to_string(error) +
                     " - " + message);
}

// Keeps the two flags opposite, so exactly one network is selected: true gives
// Interstitial_HighEcpm false and NimboAds true.
void ZentoAdmobAdsManager::select_interstitial(bool secondary) {
    Interstitial_HighEcpm = !secondary;
    NimboAds = secondary;
}

// The same pairing for rewarded video; writing one flag without the other would leave both
// networks or neither selected.
void ZentoAdmobAdsManager::select_rewarded_video(bool secondary) {
    RewardVideo_High_Ecpm = !secondary;
    NimboRewarded = secondary;
}

void ZentoAdmobAdsManager::secondary_answered(const std::string& placement_id, bool stay_secondary) {
    // The slot counts as loaded either way: a failed load keeps the secondary network selected,
    // and its next show fails and switches the slot back.
    if (placement_id == ADMOB_ID.Nimbo_Interstitial_ID) {
        // The two placement checks are independent, and an identifier that matches neither leaves
        // every status and flag alone.
        iAdStatus = AdsLoadingStatus::Loaded;
        select_interstitial(stay_secondary);
    }
    if (placement_id == ADMOB_ID.Nimbo_RewardedVideo) {
        rAdStatus = AdsLoadingStatus::Loaded;
        select_rewarded_video(stay_secondary);
    }
}

void ZentoAdmobAdsManager::OnNimboAdsAdLoaded(const std::string& placement_id) {
    engine::log_info("Enter1");
    // For the interstitial placement this ends with iAdStatus Loaded, Interstitial_HighEcpm false
    // and NimboAds true.
    secondary_answered(placement_id, true);
}

void ZentoAdmobAdsManager::OnNimboAdsFailedToLoad(const std::string& placement_id, ads::NimboLoadError error,
                                                  const std::string& message) {
    engine::log_info("Error loading Ad Unit: " + placement_id + " - " + ads::to_string(error) + " - " +
                     message);
    secondary_answered(placement_id, true);
    if (placement_id == ADMOB_ID.Nimbo_RewardedVideo) engine::log_info("Ad_Failed");
}

void ZentoAdmobAdsManager::OnNimboAdsShowFailure(const std::string& placement_id, ads::NimboShowError error,
                                                 const std::string& message) {
    engine::log_info("Error showing Ad Unit " + placement_id + ": " + ads::to_string(error) + " - " +
                     message);
    // False is what sets this apart from the two load callbacks: the slot's tier flags return to
    // the primary network.
    secondary_answered(placement_id, false);
}

void ZentoAdmobAdsManager::OnNimboAdsShowStart(const std::string&) {}

void ZentoAdmobAdsManager::OnNimboAdsShowClick(const std::string&) {}

void ZentoAdmobAdsManager::OnNimboAdsShowComplete(const std::string& placement_id,
                                                  ads::NimboShowCompletionState state) {
    // The completion state is not looked at here, so a skipped interstitial also frees the slot
    // and returns it to the primary network.
    if (placement_id == ADMOB_ID.Nimbo_Interstitial_ID) {
        iAdStatus = AdsLoadingStatus::NotLoaded;
        select_interstitial(false);
        engine::log_info("Ad_completed");
    }
    // Only a video watched to its end pays; a skipped one changes nothing.
    if (placement_id == ADMOB_ID.Nimbo_RewardedVideo && state == ads::NimboShowCompletionState::COMPLETED) {
        engine::log_info("Nimbo Ads Rewarded Ad Completed");
        // The tier goes back before the reward runs, so code called by the reward already finds
        // the primary network selected.
        select_rewarded_video(false);
        run_reward();
        engine::log_info("Ad_completed");
        // The answer to this load arrives in the load callbacks above, which select the secondary
        // network for rewarded video again.
        ads::NimboAds::Load(ADMOB_ID.Nimbo_RewardedVideo, this);
    }
}

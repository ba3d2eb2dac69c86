// The ad manager's full-screen slots: the interstitial and the rewarded video (primary tier, then
// the secondary network) and the rewarded interstitial (primary only).

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "ads/Admob_LogHelper.h"
#include "ads/Logging.h"
#include "ads/ZentoAdmobAdsManager.h"

namespace ads = platform::ads;

namespace {

// As the game's other texts write numbers: 100, 2.5.
std::string number_text(double value) {
    // Default stream formatting drops trailing zeros, where std::to_string would give 100.000000
    // and 2.500000. It keeps six significant digits, so 1234567 comes out as 1.23457e+06.
    std::ostringstream out;
    out << value;
    return out.str();
}

void log_event_text(std::string_view text) {
    Admob_LogHelper::LogGAEvent(text);
}
void log_debug(std::string_view text) {
    Logging::Log(text);
}

}  // namespace

// Sorts a load answer for the slots in this file. True means no error and an ad present; on false
// the caller must return at once, since the ad may be null. The status is captured by reference
// and written later on the main thread, so it must outlive that task; the statuses passed here are
// statics, not fields of one object.
bool ZentoAdmobAdsManager::load_answered(engine::Ref<ZentoAdmobAdsManager> manager, bool has_ad,
                                         const std::optional<ads::LoadAdError>& error,
                                         AdsLoadingStatus& status, void (*write)(std::string_view),
                                         std::string_view slot_text) {
    if (error) {
        write(std::string(slot_text) + " ad failed to load an ad with error : " + error->ToString());
    } else if (!has_ad) {
        write("Unexpected error: " + std::string(slot_text) +
              " load event fired with null ad and null error.");
    } else {
        return true;
    }
    // An empty answer is treated like an error, so the slot is not left loading for the run.
    on_main_thread(manager, [&status](ZentoAdmobAdsManager&) { status = AdsLoadingStatus::NoInventory; });
    return false;
}

// Changes tier in one main-thread task after a primary ad fails to open. The tier flag is read
// when the task runs, not when it is queued, so a tier already left by then makes the task do
// nothing. The status and the selection change before the raise, because a subscribed load method
// returns while its status is Loading and picks its network from the tier flags.
void ZentoAdmobAdsManager::move_to_secondary(engine::Ref<ZentoAdmobAdsManager> manager,
                                             const bool& primary_tier, AdsLoadingStatus& status,
                                             AdmobEvents no_inventory, void (*select)(bool),
                                             FallbackEvent& fallback) {
    on_main_thread(manager, [&primary_tier, &status, no_inventory, select, &fallback](ZentoAdmobAdsManager&) {
        if (!primary_tier) return;
        status = AdsLoadingStatus::NoInventory;
        Admob_LogHelper::LogSender(no_inventory);
        select(true);
        fallback.raise();  // each entry loads from the secondary network now
    });
}

// ---- interstitial ----------------------------------------------------------------------------

bool ZentoAdmobAdsManager::IsInterstitialAdReady() {
    // The slot is read once, so both tests look at the same ad even if a load callback replaces it
    // in between.
    const auto ad = Interstitial_High_Ecpm.get();
    return ad && ad->CanShowAd();
}

void ZentoAdmobAdsManager::LoadInterstitialAd() {
    // Each of these tests ends the call silently. NoInventory is not among them, so a call after a
    // failed load asks again, while one made during a pending load does nothing.
    if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == AdsLoadingStatus::Loading || !online())
        return;
    if (Interstitial_HighEcpm) {
        Int_Nimbo.subscribe(*this, &ZentoAdmobAdsManager::LoadInterstitialAd);
        Admob_LogHelper::LogSender(AdmobEvents::LoadInterstitial_High_Ecpm);
        // Set before the request goes out, so a second call made while it is pending stops at the
        // test above. A good answer does not change it: the impression handler writes Loaded and
        // the opening handler NotLoaded.
        iAdStatus = AdsLoadingStatus::Loading;
        // The callback's status changes go through on_main_thread, but held.set and the handler
        // registration run directly on whichever thread delivers the answer.
        ads::InterstitialAd::Load(
            ADMOB_ID.Intersitial, ads::AdRequest{},
            [manager = self(), held = Interstitial_High_Ecpm](const std::shared_ptr<ads::InterstitialAd>& ad,
                                                              const std::optional<ads::LoadAdError>& error) {
                if (!load_answered(manager, ad != nullptr, error, iAdStatus, log_event_text, "Interstitial"))
                    return;
                log_event_text("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
                held.set(ad);
                register_interstitial(manager, ad);
            });
    } else if (NimboAds) {
        Admob_LogHelper::LogGAEvent("Load_Nimbo_Int");
        ads::NimboAds::Load(ADMOB_ID.Nimbo_Interstitial_ID, this);
    }
}

// Handlers that change shared state log first on the calling thread, then queue the change for the
// main thread. The tier is tested inside the queued task, because an earlier task may have
// switched it.
void ZentoAdmobAdsManager::register_interstitial(engine::Ref<ZentoAdmobAdsManager> manager,
                                                 const std::shared_ptr<ads::InterstitialAd>& ad) {
    constexpr LoadOperation load = &ZentoAdmobAdsManager::LoadInterstitialAd;
    ad->OnAdPaid = [](const ads::AdValue& value) {
        log_event_text("Interstitial ad paid " + std::to_string(value.Value) + " " + value.CurrencyCode +
                       ".");
    };
    ad->OnAdImpressionRecorded = [manager] {
        log_event_text("Interstitial ad recorded an impression.");
        on_main_thread(manager, [](ZentoAdmobAdsManager& m) {
            if (!Interstitial_HighEcpm) return;
            iAdStatus = AdsLoadingStatus::Loaded;
            Admob_LogHelper::LogSender(AdmobEvents::Interstitial_Loaded_High_Ecpm);
            Int_Nimbo.unsubscribe(m, load);
            select_interstitial(false);
        });
    };
    ad->OnAdClicked = [] { log_event_text("Interstitial ad was clicked."); };
    ad->OnAdFullScreenContentOpened = [manager] {
        log_event_text("Interstitial ad full screen content opened.");
        on_main_thread(manager, [](ZentoAdmobAdsManager& m) {
            // Written before the tier test, so the status is cleared on either tier. A call site
            // may then request the next interstitial while this one is on screen, provided the
            // held ad no longer answers CanShowAd.
            iAdStatus = AdsLoadingStatus::NotLoaded;
            if (!Interstitial_HighEcpm) return;
            Admob_LogHelper::LogSender(AdmobEvents::Interstitial_Displayed_High_Ecpm);
            Int_Nimbo.unsubscribe(m, load);
        });
    };
    // Weak: the ad's own handlers must not keep it alive.
    ad->OnAdFullScreenContentClosed = [manager, closing = std::weak_ptr<ads::InterstitialAd>(ad)] {
        log_event_text("Interstitial ad full screen content closed.");
        on_main_thread(manager, [closing](ZentoAdmobAdsManager& m) {
            Admob_LogHelper::LogSender(AdmobEvents::Interstitial_Closed_High_Ecpm);
            iAdStatus = AdsLoadingStatus::NotLoaded;
            if (!Interstitial_HighEcpm) return;
            // The closed ad goes; one a call site loaded while it was on screen stays.
            if (const auto closed = closing.lock()) {
                closed->Destroy();
                // If ad A closes while the slot already holds B, A is destroyed and B stays ready.
                // If the slot still holds A, it is emptied and IsInterstitialAdReady turns false.
                if (m.Interstitial_High_Ecpm.get() == closed) m.Interstitial_High_Ecpm.reset();
            }
            Int_Nimbo.unsubscribe(m, load);
            select_interstitial(false);
        });
    };
    ad->OnAdFullScreenContentFailed = [manager](const ads::AdError& error) {
        log_event_text("Interstitial ad failed to open full screen content with error : " + error.ToString());
        move_to_secondary(manager, Interstitial_HighEcpm, iAdStatus,
                          AdmobEvents::Interstitial_NoInventory_High_Ecpm, select_interstitial, Int_Nimbo);
    };
}

// A request with no showable primary ad is dropped: no load is started and nothing is remembered
// for later.
void ZentoAdmobAdsManager::ShowInterstitialAd() {
    if (!isAdmobInitialized) return;
    if (Interstitial_HighEcpm) {
        // No switch to the secondary network here: that happens only when a primary ad fails to open.
        const auto ad = Interstitial_High_Ecpm.get();
        if (!ad || !ad->CanShowAd()) return;
        Admob_LogHelper::LogSender(AdmobEvents::Interstitial_WillDisplay_High_Ecpm);
        ad->Show();
    } else if (NimboAds) {
        Admob_LogHelper::LogGAEvent("nimbo_interstitial_loaded");
        ads::NimboAds::Show(ADMOB_ID.Nimbo_Interstitial_ID, this);
    }
}

// ---- rewarded video --------------------------------------------------------------------------

bool ZentoAdmobAdsManager::IsRewardedAdReady() {
    const auto ad = rewardBasedVideo.get();
    return ad && ad->CanShowAd();
}

// Works like LoadInterstitialAd, with rAdStatus and RewardVideo_Nimbo as its status and fallback
// event. When both tier flags are set the primary wins; when neither is, the call does nothing.
void ZentoAdmobAdsManager::LoadRewardedVideo() {
    if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == AdsLoadingStatus::Loading || !online())
        return;
    if (RewardVideo_High_Ecpm) {
        RewardVideo_Nimbo.subscribe(*this, &ZentoAdmobAdsManager::LoadRewardedVideo);
        Admob_LogHelper::LogSender(AdmobEvents::LoadRewardedVideo_High_Ecpm);
        rAdStatus = AdsLoadingStatus::Loading;
        ads::RewardedAd::Load(
            ADMOB_ID.RewardedVideo, ads::AdRequest{},
            [manager = self(), held = rewardBasedVideo](const std::shared_ptr<ads::RewardedAd>& ad,
                                                        const std::optional<ads::LoadAdError>& error) {
                if (!load_answered(manager, ad != nullptr, error, rAdStatus, log_debug, "Rewarded")) return;
                log_debug("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
                held.set(ad);
                register_rewarded(manager, ad);
            });
    } else if (NimboRewarded) {
        ads::NimboAds::Load(ADMOB_ID.Nimbo_RewardedVideo);
    }
}

// The main-thread tasks here test the tier first, and a failed opening leaves that test to
// move_to_secondary. An event whose task runs after the primary tier was left therefore changes no
// state and runs no reward.
void ZentoAdmobAdsManager::register_rewarded(engine::Ref<ZentoAdmobAdsManager> manager,
                                             const std::shared_ptr<ads::RewardedAd>& ad) {
    constexpr LoadOperation load = &ZentoAdmobAdsManager::LoadRewardedVideo;
    ad->OnAdImpressionRecorded = [manager] {
        log_debug("Rewarded ad recorded an impression.");
        on_main_thread(manager, [](ZentoAdmobAdsManager& m) {
            if (!RewardVideo_High_Ecpm) return;
            RewardVideo_Nimbo.unsubscribe(m, load);
            rAdStatus = AdsLoadingStatus::Loaded;
            NimboRewarded = false;
            Admob_LogHelper::LogSender(AdmobEvents::RewardedVideo_Loaded_High_Ecpm);
        });
    };
    ad->OnAdClicked = [] { log_debug("Rewarded ad was clicked."); };
    // The reward is granted when the video opens, however early it is closed.
    ad->OnAdFullScreenContentOpened = [manager] {
        log_debug("Rewarded ad full screen content opened.");
        on_main_thread(manager, [](ZentoAdmobAdsManager& m) {
            if (!RewardVideo_High_Ecpm) return;
            RewardVideo_Nimbo.unsubscribe(m, load);
            // Reset before the reward runs, because the reward is the caller's own code and may
            // call LoadRewardedVideo, which returns while the status is Loading.
            rAdStatus = AdsLoadingStatus::NotLoaded;
            run_reward();
            Admob_LogHelper::LogSender(AdmobEvents::RewardedVideo_Displayed_High_Ecpm);
        });
    };
    ad->OnAdFullScreenContentClosed = [manager] {
        log_debug("Rewarded ad full screen content closed.");
        on_main_thread(manager, [](ZentoAdmobAdsManager& m) {
            if (!RewardVideo_High_Ecpm) return;
            RewardVideo_Nimbo.unsubscribe(m, load);
            rAdStatus = AdsLoadingStatus::NotLoaded;
            log_debug("Zento >> Admob:rad:Closed_H_Ecpm");
            Admob_LogHelper::LogSender(AdmobEvents::RewardedVideo_Closed_High_Ecpm);
            // Relies on the status reset above. The closed ad still sits in rewardBasedVideo, so
            // the load also depends on its CanShowAd being false by now; the new ad then replaces
            // it there.
            m.LoadRewardedVideo();
        });
    };
    ad->OnAdFullScreenContentFailed = [manager](const ads::AdError& error) {
        log_debug("Rewarded ad failed to open full screen content with error : " + error.ToString());
        move_to_secondary(manager, RewardVideo_High_Ecpm, rAdStatus,
                          AdmobEvents::RewardedVideo_NoInventory_High_Ecpm, select_rewarded_video,
                          RewardVideo_Nimbo);
    };
}

// The reward is stored before Show because the opening handler takes it from NotifyReward. That
// one field serves both rewarded formats, so a newer request replaces a reward that has not run
// yet.
void ZentoAdmobAdsManager::ShowRewardedVideo(RewardUserDelegate reward) {
    if (RewardVideo_High_Ecpm) {
        NotifyReward = std::move(reward);
        Admob_LogHelper::LogSender(AdmobEvents::ShowRewardedVideo_High_Ecpm);
        const auto ad = rewardBasedVideo.get();
        if (!ad || !ad->CanShowAd()) return;
        Admob_LogHelper::LogSender(AdmobEvents::RewardedVideo_WillDisplay_High_Ecpm);
        // The network's own reward notice grants nothing: the reward went with the opening.
        ad->Show([](const ads::Reward& earned) {
            log_debug("Rewarded ad granted a reward: " + number_text(earned.Amount) + " " + earned.Type);
        });
    } else if (NimboRewarded) {
        NotifyReward = std::move(reward);
        ads::NimboAds::Show(ADMOB_ID.Nimbo_RewardedVideo, this);
    }
}

void ZentoAdmobAdsManager::run_reward() {
    // Taken, not copied: a request's reward runs at most once, even when the request came after
    // one ad's end had left the SDK's thread and before it reached this one, so that ad and the
    // request's own both reach it. A request made by the reward stores its own.
    if (const RewardUserDelegate reward = std::exchange(NotifyReward, nullptr)) reward();
}

// ---- rewarded interstitial -------------------------------------------------------------------

bool ZentoAdmobAdsManager::IsRewardedInterstitialAdReady() {
    // Readiness comes from the flag rather than from CanShowAd. A dismissed ad remains in the slot
    // until the next load replaces it, so the cleared flag is what marks it as used.
    return rewardedInterstitialAd && *rewardedInterstitialHighECPMLoaded;
}

// This format has one tier and subscribes to no fallback: a failed load ends in NoInventory, and
// the next call to this method tries again.
void ZentoAdmobAdsManager::LoadRewardedInterstitial() {
    if (!isAdmobInitialized || IsRewardedInterstitialAdReady() || riAdStatus == AdsLoadingStatus::Loading ||
        !online())
        return;
    Admob_LogHelper::LogSender(AdmobEvents::LoadRewardedInterstitialAd_H_ECPM);
    riAdStatus = AdsLoadingStatus::Loading;
    ads::RewardedInterstitialAd::Load(
        ADMOB_ID.RewardedInt, ads::AdRequest{},
        [manager = self(), held = rewardedInterstitialAd, loaded = rewardedInterstitialHighECPMLoaded](
            const std::shared_ptr<ads::RewardedInterstitialAd>& ad,
            const std::optional<ads::LoadAdError>& error) {
            if (!load_answered(manager, ad != nullptr, error, riAdStatus, log_debug, "Rewarded interstitial"))
                return;
            log_debug("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
            // The slot is filled before the flag is set, because the flag is what lets the
            // readiness test and the show request use the ad.
            held.set(ad);
            *loaded = true;
            register_rewarded_interstitial(manager, ad);
        });
}

void ZentoAdmobAdsManager::register_rewarded_interstitial(
    engine::Ref<ZentoAdmobAdsManager> manager, const std::shared_ptr<ads::RewardedInterstitialAd>& ad) {
    ad->OnAdImpressionRecorded = [] { log_debug("Rewarded interstitial ad recorded an impression."); };
    ad->OnAdClicked = [] { log_debug("Rewarded interstitial ad was clicked."); };
    ad->OnAdFullScreenContentOpened = [manager] {
        log_debug("Rewarded interstitial ad has presented.");
        on_main_thread(manager, [](ZentoAdmobAdsManager&) {
            riAdStatus = AdsLoadingStatus::NotLoaded;
            Admob_LogHelper::LogSender(AdmobEvents::RewardedInterstitialAdDisplayed_H_ECPM);
        });
    };
    // The reward is granted at the dismissal, whatever the user watched.
    ad->OnAdFullScreenContentClosed = [manager] {
        log_debug("Rewarded interstitial ad has dismissed presentation.");
        // The order serves the load at the end: the cleared flag makes the slot not ready, and
        // NotLoaded passes the pending test. If the reward has itself started a load, the status
        // is Loading again and the last call returns at once, so one request goes out, not two.
        on_main_thread(manager, [](ZentoAdmobAdsManager& m) {
            *m.rewardedInterstitialHighECPMLoaded = false;
            riAdStatus = AdsLoadingStatus::NotLoaded;
            Admob_LogHelper::LogSender(AdmobEvents::RewardedInterstitialAdClosed_H_ECPM);
            run_reward();
            m.LoadRewardedInterstitial();
        });
    };
    // The ad stays held and counted as loaded: the next show request offers it again.
    ad->OnAdFullScreenContentFailed = [manager](const ads::AdError&) {
        on_main_thread(manager, [](ZentoAdmobAdsManager&) {
            // The flag is still true, so LoadRewardedInterstitial keeps returning at its readiness
            // test; this reset alone does not let a new load start.
            riAdStatus = AdsLoadingStatus::NotLoaded;
            log_debug("Admob:riad:FailedToShow:HCPM");
        });
    };
}

void ZentoAdmobAdsManager::ShowRewardedInterstitialAd(RewardUserDelegate reward) {
    NotifyReward = std::move(reward);
    Admob_LogHelper::LogSender(AdmobEvents::ShowRewardedInterstitialAd_H_ECPM);
    if (const auto ad = rewardedInterstitialAd.get(); ad && *rewardedInterstitialHighECPMLoaded)
        ad->Show(userEarnedRewardCallback);
}

// Does nothing because the closing handler runs the reward. Running it here would tie it to the
// SDK's earned notice instead of the dismissal.
void ZentoAdmobAdsManager::userEarnedRewardCallback(const ads::Reward&) {}

// The interstitial slot: the primary tier's life, its fallback to the secondary network and back,
// and the counted fallback subscriptions.

#include "AdsFixture.h"
#include "support/CaseNames.h"

namespace adstest {
namespace {

using Manager = ZentoAdmobAdsManager;

class Interstitial : public AdsTest {
protected:
    // Matches by prefix, because several of these texts go on with a response id or further error
    // details.
    int events_starting(const std::string& prefix) const {
        int n = 0;
        for (const std::string& e : analytics_->events()) n += e.rfind(prefix, 0) == 0;
        return n;
    }
    // A primary interstitial loaded and shown; it fails to open under primary-show-fails.
    void load_and_show(Manager& manager) {
        // Interstitials are not loaded at start, so each test has to request one.
        manager.LoadInterstitialAd();
        run(0.6);
        // A failed ASSERT leaves this helper but not the test that called it, which then goes on
        // to its own checks.
        ASSERT_TRUE(manager.IsInterstitialAdReady());
        manager.ShowInterstitialAd();
        run(0.1);
    }
};

TEST_F(Interstitial, PrimaryLifeFromLoadToClose) {
    Manager* manager = started_manager();
    EXPECT_FALSE(has_event("Admob_iAd_LoadRequest_H_Ecpm"));  // never loaded at start
    manager->LoadInterstitialAd();
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::Loading);
    // Each primary load adds one entry to the fallback event. Opening the ad removes it, hence the
    // 0 further down; a load error or a failure to open leaves it in place.
    EXPECT_EQ(Manager::Int_Nimbo.count(), 1u);
    run(0.6);
    EXPECT_TRUE(manager->IsInterstitialAdReady());
    EXPECT_EQ(events_starting("Interstitial ad loaded with response : {\"ResponseId\":"), 1);
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::Loading);  // a loaded ad keeps it until shown

    manager->ShowInterstitialAd();
    EXPECT_TRUE(has_event("Admob_iAd_WillDisplay_H_Ecpm"));
    run(0.1);  // opened, then the impression
    EXPECT_TRUE(has_event("Interstitial ad full screen content opened."));
    EXPECT_TRUE(has_event("Admob_iAd_Displayed_H_Ecpm"));
    EXPECT_TRUE(has_event("Interstitial ad recorded an impression."));
    EXPECT_TRUE(has_event("Admob_iAd_Loaded_H_Ecpm"));
    EXPECT_TRUE(has_event("Interstitial ad paid 12000 USD."));
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::Loaded);
    EXPECT_EQ(Manager::Int_Nimbo.count(), 0u);

    // The ad closes by itself within this time. The close empties the slot and leaves the primary
    // tier selected.
    run(3.1);
    EXPECT_TRUE(has_event("Interstitial ad full screen content closed."));
    EXPECT_TRUE(has_event("Admob_iAd_Closed_H_Ecpm"));
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::NotLoaded);
    EXPECT_FALSE(manager->Interstitial_High_Ecpm);
    EXPECT_FALSE(manager->IsInterstitialAdReady());
    EXPECT_EQ(count_events("Admob_iAd_LoadRequest_H_Ecpm"), 1);  // the close loads nothing
    EXPECT_TRUE(Manager::Interstitial_HighEcpm);
}

// A secondary interstitial is loaded, yet a show request shows nothing.
struct NothingShownCase {
    const char* profile;
    // True selects the secondary tier by hand, leaving the missing initialization as the reason
    // why nothing is shown. False leaves the primary tier selected with no primary ad loaded.
    bool secondary_selected;
};

class InterstitialNothingShown : public Interstitial,
                                 public ::testing::WithParamInterface<NothingShownCase> {};

TEST_P(InterstitialNothingShown, EvenWithASecondaryAdLoaded) {
    use(GetParam().profile);
    Manager* manager = started_manager();
    if (GetParam().secondary_selected) {
        Manager::Interstitial_HighEcpm = false;
        Manager::NimboAds = true;
    }
    // Loaded directly on the secondary network and not through the manager, so an ad is waiting
    // there whichever tier is selected.
    ads::NimboAds::Load(manager->ADMOB_ID.Nimbo_Interstitial_ID);
    run(1.0);
    manager->ShowInterstitialAd();
    run(0.1);
    EXPECT_FALSE(ads::AdNetworks::overlay());
    EXPECT_FALSE(has_event("nimbo_interstitial_loaded"));
    EXPECT_FALSE(has_event("Admob_iAd_WillDisplay_H_Ecpm"));
}

// The test names come from the profile, so a further case with a profile already listed would
// clash with the existing name.
INSTANTIATE_TEST_SUITE_P(Cases, InterstitialNothingShown,
                         ::testing::Values(NothingShownCase{"not-ready", true},  // before initialization
                                           NothingShownCase{"fill", false}),  // primary tier, nothing ready
                         [](const auto& info) { return testsupport::case_name(info.param.profile); });

TEST_F(Interstitial, LoadErrorKeepsThePrimaryTierAndTheNextRequestTriesItAgain) {
    use("no-fill");
    Manager* manager = started_manager();
    manager->LoadInterstitialAd();
    run(0.6);
    EXPECT_EQ(
        events_starting("Interstitial ad failed to load an ad with error : Code: 3, Domain: platform.ads, "
                        "Message: No fill."),
        1);
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::NoInventory);
    // A load error does not raise the fallback; a failure to open does, as the tests below show.
    EXPECT_TRUE(Manager::Interstitial_HighEcpm);
    manager->LoadInterstitialAd();
    EXPECT_EQ(count_events("Admob_iAd_LoadRequest_H_Ecpm"), 2);
    EXPECT_EQ(Manager::Int_Nimbo.count(), 2u);  // one entry per primary load started
}

TEST_F(Interstitial, AnswerWithNeitherAdNorErrorDoesNotLeaveTheSlotLoading) {
    // The "empty" result makes the load callback arrive with a null ad and a null error.
    use_profile("interstitial-empty", R"({"extends": "fill",
        "primary": {"interstitial": {"load": {"result": "empty"}}}})");
    Manager* manager = started_manager();
    manager->LoadInterstitialAd();
    run(0.6);
    EXPECT_TRUE(has_event("Unexpected error: Interstitial load event fired with null ad and null error."));
    // The status has to leave Loading here. The request below then goes out as usual, taking the
    // count from 1 to 2.
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::NoInventory);
    manager->LoadInterstitialAd();
    EXPECT_EQ(count_events("Admob_iAd_LoadRequest_H_Ecpm"), 2);
}

TEST_F(Interstitial, FailureToOpenMovesToTheSecondaryNetworkWhichShowsAndMovesBack) {
    use("secondary-fill");
    Manager* manager = started_manager();
    load_and_show(*manager);
    EXPECT_EQ(events_starting("Interstitial ad failed to open full screen content with error : Code: 0"), 1);
    EXPECT_TRUE(has_event("Admob_iAd_NoInventery_H_Ecpm"));
    EXPECT_FALSE(Manager::Interstitial_HighEcpm);
    EXPECT_TRUE(Manager::NimboAds);
    EXPECT_EQ(count_events("Load_Nimbo_Int"), 1);                  // the fallback event ran the load
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::NoInventory);  // not changed by a secondary load
    run(0.5);
    // Comes from the secondary load completing, which is also what turns the status to Loaded on
    // the next line.
    EXPECT_EQ(count_lines("Enter1"), 1);
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::Loaded);

    manager->ShowInterstitialAd();
    EXPECT_TRUE(has_event("nimbo_interstitial_loaded"));
    ASSERT_TRUE(ads::AdNetworks::overlay());
    EXPECT_EQ(ads::AdNetworks::overlay()->network, ads::AdNetwork::Secondary);
    // The secondary ad runs to its end, and its completion resets the status and selects the
    // primary tier again.
    run(3.1);
    EXPECT_EQ(count_lines("Ad_completed"), 1);
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::NotLoaded);
    EXPECT_TRUE(Manager::Interstitial_HighEcpm);
    EXPECT_FALSE(Manager::NimboAds);
}

TEST_F(Interstitial, TwoOpenFailuresLeaveTwoSubscriptionsAndTheSecondRunsTheLoadTwice) {
    use("secondary-fill");
    Manager* manager = started_manager();
    load_and_show(*manager);  // first failure: one entry, one secondary load
    run(0.5);
    manager->ShowInterstitialAd();
    run(3.1);  // the secondary ad ran to its end: back on the primary tier
    ASSERT_TRUE(Manager::Interstitial_HighEcpm);
    // The entry from the first primary load is still there, although the slot has been through the
    // secondary network and back.
    EXPECT_EQ(Manager::Int_Nimbo.count(), 1u);  // a failed ad never unsubscribes

    load_and_show(*manager);
    EXPECT_EQ(Manager::Int_Nimbo.count(), 2u);
    // The first failure raised one entry and so ran one load. The second primary load added
    // another entry, so the second failure raised two and ran two more: 1 + 2 = 3.
    EXPECT_EQ(count_events("Load_Nimbo_Int"), 3);  // one, then two
}

TEST_F(Interstitial, SecondaryLoadFailureStillMarksLoadedAndKeepsTheSecondaryNetwork) {
    // The primary ad loads but fails to open, and the secondary network then has nothing to give,
    // so both networks fail within one request.
    use_profile("secondary-interstitial-no-fill", R"({"extends": "primary-show-fails",
        "secondary": {"interstitial": {"load": {"result": "error", "error": "NO_FILL", "message": "Nothing."}}}})");
    Manager* manager = started_manager();
    load_and_show(*manager);
    run(1.0);
    EXPECT_EQ(count_lines("Error loading Ad Unit: prod-Interstitial - NO_FILL - Nothing."), 1);
    // Loaded here does not mean that an ad is ready: the status is set when the secondary load
    // ends, even with an error.
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::Loaded);
    EXPECT_TRUE(Manager::NimboAds);

    // The next show reaches the secondary network, whose failure switches back.
    manager->ShowInterstitialAd();
    run(0.1);
    EXPECT_EQ(
        count_lines("Error showing Ad Unit prod-Interstitial: NOT_READY - Placement prod-Interstitial is "
                    "not ready."),
        1);
    EXPECT_TRUE(Manager::Interstitial_HighEcpm);
    EXPECT_FALSE(Manager::NimboAds);
    // The failed show switches the tier back but leaves the status as it was, unlike a completed
    // secondary ad, which sets NotLoaded.
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::Loaded);
}

TEST_F(Interstitial, AnAdLoadedWhileTheLastOneIsOnScreenSurvivesItsClose) {
    Manager* manager = started_manager();
    load_and_show(*manager);
    // What a call site does half a second after showing: load the next one.
    manager->LoadInterstitialAd();
    run(0.6);
    // The slot now holds the second ad while the first is still on screen.
    ASSERT_TRUE(manager->IsInterstitialAdReady());
    // The first ad has by now been up for about 3.7 seconds, enough for it to close. Its close
    // must not empty the slot, which belongs to the second ad.
    run(3.0);  // the first one closes
    ASSERT_TRUE(has_event("Admob_iAd_Closed_H_Ecpm"));
    EXPECT_TRUE(manager->IsInterstitialAdReady());
    manager->ShowInterstitialAd();
    EXPECT_EQ(count_events("Admob_iAd_WillDisplay_H_Ecpm"), 2);
}

}  // namespace
}  // namespace adstest

// The rewarded video (primary tier, then the secondary network) and the rewarded interstitial:
// rewards are granted once per shown advertisement, never for a request that showed nothing.

#include "AdsFixture.h"

namespace adstest {
namespace {

using Manager = ZentoAdmobAdsManager;

class Rewarded : public AdsTest {
protected:
    RewardUserDelegate counter() {
        return [this] { ++rewards_; };
    }
    void close_overlay_without_frame() {
        ASSERT_TRUE(ads::AdNetworks::overlay());
        ads::AdNetworks::overlay()->close();
        clock_->advance(kFrame);
    }
    void close_overlay() {
        ASSERT_TRUE(ads::AdNetworks::overlay());
        ads::AdNetworks::overlay()->close();
        run(0.1);
    }
    // The primary video fails to open (primary-show-fails and its kin): the slot moves to the
    // secondary network, whose rewarded placement is loaded by the fallback.
    void fall_back_to_secondary(Manager& manager) {
        ASSERT_TRUE(manager.IsRewardedAdReady());
        manager.ShowRewardedVideo(counter());
        run(1.0);
        ASSERT_TRUE(Manager::NimboRewarded);
    }
    int rewards_ = 0;
};

TEST_F(Rewarded, PrimaryVideoGrantsWhenItOpensEvenIfClosedEarlyAndReloadsOnClose) {
    Manager* manager = started_manager();
    ASSERT_TRUE(manager->IsRewardedAdReady());
    manager->ShowRewardedVideo(counter());
    EXPECT_TRUE(has_event("Admob_rAd_ShowCall_H_Ecpm"));
    EXPECT_TRUE(has_event("Admob_rAd_WillDisplay_H_Ecpm"));
    EXPECT_EQ(rewards_, 0);  // on the main thread, with the opening
    run(0.1);
    EXPECT_EQ(rewards_, 1);
    EXPECT_TRUE(has_event("Admob_rAd_Displayed_H_Ecpm"));
    EXPECT_TRUE(has_event("Admob_rAd_Loaded_H_Ecpm"));
    EXPECT_EQ(Manager::rAdStatus, AdsLoadingStatus::Loaded);  // the impression comes after the opening

    close_overlay();
    EXPECT_EQ(rewards_, 1);
    EXPECT_FALSE(logged("Rewarded ad granted a reward: 100 coins"));  // closed before its end
    EXPECT_TRUE(logged("Zento >> Admob:rad:Closed_H_Ecpm"));
    EXPECT_TRUE(has_event("Admob_rAd_Closed_H_Ecpm"));
    EXPECT_EQ(count_events("Admob_rAd_LoadRequest_H_Ecpm"), 2);
    EXPECT_EQ(Manager::rAdStatus, AdsLoadingStatus::Loading);

    run(1.0);
    manager->ShowRewardedVideo(counter());
    run(5.2);  // watched to the end
    EXPECT_TRUE(logged("Rewarded ad granted a reward: 100 coins"));
    EXPECT_EQ(rewards_, 2);
}

TEST_F(Rewarded, FailureToOpenGrantsNothingAndTheSecondaryVideoGrantsWhenCompleted) {
    use("secondary-fill");
    Manager* manager = started_manager();
    fall_back_to_secondary(*manager);
    EXPECT_EQ(rewards_, 0);
    EXPECT_TRUE(has_event("Admob_rAd_NoInventery_H_Ecpm"));
    EXPECT_FALSE(Manager::RewardVideo_High_Ecpm);
    EXPECT_EQ(count_lines("Enter1"), 0);  // the fallback load has no listener

    manager->ShowRewardedVideo(counter());
    ASSERT_TRUE(ads::AdNetworks::overlay());
    EXPECT_EQ(ads::AdNetworks::overlay()->network, ads::AdNetwork::Secondary);
    run(5.2);
    EXPECT_EQ(rewards_, 1);
    EXPECT_EQ(count_lines("Nimbo Ads Rewarded Ad Completed"), 1);
    EXPECT_EQ(count_lines("Ad_completed"), 1);
    // Loaded again with the listener, which selects the secondary network once more.
    run(0.5);
    EXPECT_EQ(count_lines("Enter1"), 1);
    EXPECT_EQ(Manager::rAdStatus, AdsLoadingStatus::Loaded);
    EXPECT_TRUE(Manager::NimboRewarded);
    run(10.0);
    EXPECT_EQ(rewards_, 1);
}

TEST_F(Rewarded, SkippedSecondaryVideoGrantsNothingAndIsNotReloaded) {
    use("secondary-skip");
    Manager* manager = started_manager();
    fall_back_to_secondary(*manager);
    manager->ShowRewardedVideo(counter());
    run(2.2);
    EXPECT_FALSE(ads::AdNetworks::overlay());
    run(2.0);
    EXPECT_EQ(rewards_, 0);
    EXPECT_EQ(count_lines("Ad_completed"), 0);
    EXPECT_EQ(count_lines("Enter1"), 0);
    EXPECT_TRUE(Manager::NimboRewarded);
}

TEST_F(Rewarded, RewardedInterstitialGrantsWhenDismissedAndLoadsTheNext) {
    Manager* manager = started_manager();
    ASSERT_TRUE(manager->IsRewardedInterstitialAdReady());
    manager->ShowRewardedInterstitialAd(counter());
    EXPECT_TRUE(has_event("Admob_riAd_ShowCall_H_Ecpm"));
    run(0.1);
    EXPECT_TRUE(logged("Rewarded interstitial ad has presented."));
    EXPECT_TRUE(has_event("Admob_riAd_Displayed_H_Ecpm"));
    EXPECT_EQ(Manager::riAdStatus, AdsLoadingStatus::NotLoaded);
    EXPECT_EQ(rewards_, 0);

    close_overlay();  // whatever the user watched
    EXPECT_EQ(rewards_, 1);
    EXPECT_TRUE(has_event("Admob_riAd_Closed_H_Ecpm"));
    EXPECT_EQ(count_events("Admob_riAd_LoadRequest_H_Ecpm"), 2);
    EXPECT_EQ(Manager::riAdStatus, AdsLoadingStatus::Loading);
    run(1.0);
    EXPECT_TRUE(manager->IsRewardedInterstitialAdReady());
    EXPECT_EQ(rewards_, 1);
}

TEST_F(Rewarded, RewardedInterstitialThatFailsToOpenStaysHeldAndGrantsNothing) {
    use("primary-show-fails");
    Manager* manager = started_manager();
    manager->ShowRewardedInterstitialAd(counter());
    run(0.1);
    EXPECT_TRUE(logged("Admob:riad:FailedToShow:HCPM"));
    EXPECT_EQ(Manager::riAdStatus, AdsLoadingStatus::NotLoaded);
    EXPECT_TRUE(manager->IsRewardedInterstitialAdReady());
    manager->ShowRewardedInterstitialAd(counter());  // offered again; it cannot open twice
    run(1.0);
    EXPECT_EQ(count_lines("Admob:riad:FailedToShow:HCPM"), 2);
    EXPECT_EQ(rewards_, 0);
}

TEST_F(Rewarded, ARewardRunsOnceWhenTwoAdsReachTheSameRequest) {
    Manager* manager = started_manager();
    int first = 0, second = 0;
    manager->ShowRewardedInterstitialAd([&] { ++first; });
    run(0.1);
    close_overlay_without_frame();
    // The dismissal has left the SDK's thread but not yet reached the main thread.
    manager->ShowRewardedVideo([&] { ++second; });
    ASSERT_TRUE(ads::AdNetworks::overlay());
    run(6.0);
    EXPECT_EQ(first, 0);  // the latest request's callback is the one that runs
    EXPECT_EQ(second, 1);
}

TEST_F(Rewarded, RequestsThatShowNothingNeverGrant) {
    use("no-fill");
    Manager* manager = started_manager();
    manager->ShowRewardedVideo(counter());
    manager->ShowRewardedInterstitialAd(counter());
    // The secondary tier with nothing loaded: its show fails and switches back.
    Manager::RewardVideo_High_Ecpm = false;
    Manager::NimboRewarded = true;
    manager->ShowRewardedVideo(counter());
    run(0.1);
    EXPECT_EQ(
        count_lines("Error showing Ad Unit prod-Rewarded: NOT_READY - Placement prod-Rewarded is not ready."),
        1);
    EXPECT_TRUE(Manager::RewardVideo_High_Ecpm);
    EXPECT_EQ(Manager::rAdStatus, AdsLoadingStatus::Loaded);
    run(10.0);
    EXPECT_EQ(rewards_, 0);
}

struct RewardPath {
    const char* profile;
    bool interstitial;  // the rewarded interstitial, else the video
    bool secondary;     // the video from the secondary network
};

class RewardPaths : public Rewarded, public ::testing::WithParamInterface<RewardPath> {};

TEST_P(RewardPaths, EachShownAdGrantsOnce) {
    use(GetParam().profile);
    Manager* manager = started_manager();
    if (GetParam().secondary) fall_back_to_secondary(*manager);
    for (int shown = 1; shown <= 2; ++shown) {
        if (GetParam().interstitial)
            manager->ShowRewardedInterstitialAd(counter());
        else
            manager->ShowRewardedVideo(counter());
        ASSERT_TRUE(ads::AdNetworks::overlay());
        run(6.0);  // to its end and closed, then loaded again
        EXPECT_EQ(rewards_, shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, RewardPaths,
                         ::testing::Values(RewardPath{"fill", false, false}, RewardPath{"fill", true, false},
                                           RewardPath{"secondary-fill", false, true}),
                         [](const auto& info) {
                             return info.param.interstitial ? "rewarded_interstitial"
                                    : info.param.secondary  ? "secondary_video"
                                                            : "video";
                         });

TEST_F(Rewarded, TwoOpenFailuresOfPrimaryVideosLeaveTwoSubscriptions) {
    use_profile("rewarded-nowhere", R"({"extends": "primary-show-fails",
        "secondary": {"rewarded": {"show": {"result": "fails"}}}})");
    Manager* manager = started_manager();
    EXPECT_EQ(Manager::RewardVideo_Nimbo.count(), 1u);
    fall_back_to_secondary(*manager);
    manager->ShowRewardedVideo(counter());  // the secondary show fails: back to the primary tier
    run(0.1);
    ASSERT_TRUE(Manager::RewardVideo_High_Ecpm);
    manager->LoadRewardedVideo();
    EXPECT_EQ(Manager::RewardVideo_Nimbo.count(), 2u);
    run(1.0);
    fall_back_to_secondary(*manager);
    EXPECT_EQ(Manager::RewardVideo_Nimbo.count(), 2u);
    EXPECT_EQ(count_events("Admob_rAd_NoInventery_H_Ecpm"), 2);
    EXPECT_EQ(rewards_, 0);
}

}  // namespace
}  // namespace adstest

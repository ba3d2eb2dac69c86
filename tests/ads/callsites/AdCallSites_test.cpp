#include <gtest/gtest.h>

#include "AdScene.h"
#include "ads/AdCallingFn.h"
#include "ads/ShowBigBanner.h"
#include "ads/callingAdsFun.h"
#include "ads/showAD.h"

using adtest::AdScene;
using testsupport::RecordingAds;
using Calls = std::vector<std::string>;

namespace {

// 0.5 s of game time at 60 frames a second.
constexpr int kHalfSecond = 30;

// A separate fixture name for the plain tests, because googletest wants one fixture class per
// suite and the parameterised suites below have their own.
class CallSites : public AdScene {};

// before_first_frame is compared as a whole, so both the calls and their order matter. It is
// matched after one tick; before that tick the list must still be empty.
struct BannerCase {
    bool is_game_play;
    Calls before_first_frame;
};

class AdCallingFnStart : public AdScene, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(AdCallingFnStart, LoadsAnInterstitialThenShowsTheSmallBannersOnce) {
    RecordingAds* ads = add_ad_manager();
    auto* site = add_inactive<AdCallingFn>("Menu");
    site->IsGamePlay = GetParam().is_game_play;
    site->object().set_active(true);
    EXPECT_TRUE(ads->take().empty()) << "nothing before the first frame";
    frames(1);
    EXPECT_EQ(ads->take(), GetParam().before_first_frame);
    frames(kHalfSecond * 2);
    EXPECT_TRUE(ads->take().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BothScenes, AdCallingFnStart,
    ::testing::Values(BannerCase{false, {"LoadInterstitialAd", "Show_SmallBanner1", "Show_SmallBanner2"}},
                      BannerCase{true, {"LoadInterstitialAd", "Show_SmallBanner2"}}),
    [](const auto& info) { return info.param.is_game_play ? "gameplay" : "menu"; });

TEST_F(CallSites, ShowInterstitialShowsAtOnceAndLoadsTheNextHalfASecondLater) {
    auto* site = add_inactive<AdCallingFn>("Menu");
    site->object().set_active(true);
    RecordingAds* ads = add_ad_manager();
    frames(1);
    ads->take();

    site->ShowInterstitial();
    EXPECT_EQ(ads->take(), Calls{"ShowInterstitialAd"});
    frames(kHalfSecond - 1);
    EXPECT_TRUE(ads->take().empty());
    frames(1);
    EXPECT_EQ(ads->take(), Calls{"LoadInterstitialAd"});
}

TEST_F(CallSites, WithoutAnAdManagerShowInterstitialStillAsksForTheDelayedLoad) {
    auto* site = add_inactive<AdCallingFn>("Menu");
    site->object().set_active(true);
    frames(1);  // start without a manager: skipped, no crash

    site->ShowInterstitial();
    EXPECT_TRUE(site->is_invoking("LoadInterstitial"));
    // The delayed load looks for the manager again when it runs.
    frames(10);
    RecordingAds* late = add_ad_manager("LateAdsManager");
    frames(kHalfSecond - 10);
    EXPECT_EQ(late->take(), Calls{"LoadInterstitialAd"});
}

TEST_F(CallSites, EveryCallFindsTheAdManagerAnew) {
    auto* site = add_inactive<AdCallingFn>("Menu");
    site->object().set_active(true);
    RecordingAds* first = add_ad_manager("First");
    frames(1);
    first->take();
    site->ShowInterstitial();
    EXPECT_EQ(first->take(), Calls{"ShowInterstitialAd"});

    engine_.destroy(&first->object());
    RecordingAds* second = add_ad_manager("Second");
    frames(kHalfSecond);
    EXPECT_EQ(second->take(), Calls{"LoadInterstitialAd"});
}

TEST_F(CallSites, HomeAdsSwapsSmallBannerOneForTheMediumBannerAtTheBottomLeft) {
    RecordingAds* ads = add_ad_manager();
    auto* site = add_inactive<AdCallingFn>("Menu");
    site->HomeAds();
    EXPECT_EQ(ads->take(), (Calls{"Hide_SmallBanner1Event", "ShowMediumBanner(BottomLeft)"}));
}

TEST_F(CallSites, CallingAdsFunShowsWhenEnabledLoadsHalfASecondLaterAndLoadsWhenDisabled) {
    RecordingAds* ads = add_ad_manager();
    auto* panel = add_inactive<callingAdsFun>("Panel");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        panel->object().set_active(true);
        EXPECT_EQ(ads->take(), Calls{"ShowInterstitialAd"});
        frames(kHalfSecond - 1);
        EXPECT_TRUE(ads->take().empty());
        frames(1);
        EXPECT_EQ(ads->take(), Calls{"LoadInterstitialAd"});
        panel->object().set_active(false);
        EXPECT_EQ(ads->take(), Calls{"LoadInterstitialAd"});
    }
}

TEST_F(CallSites, CallingAdsFunWithoutAnAdManagerAsksForNoDelayedLoad) {
    auto* panel = add_inactive<callingAdsFun>("Panel");
    panel->object().set_active(true);
    EXPECT_FALSE(panel->is_invoking("Load_Interstitial"));
    panel->object().set_active(false);
    RecordingAds* ads = add_ad_manager();
    frames(kHalfSecond + 1);
    EXPECT_TRUE(ads->take().empty());
}

TEST_F(CallSites, ShowBigBannerSwapsTheBannersWhileItsPanelIsShown) {
    RecordingAds* ads = add_ad_manager();
    auto* panel = add_inactive<ShowBigBanner>("Pause");
    panel->object().set_active(true);
    EXPECT_EQ(ads->take(), (Calls{"Hide_SmallBanner1Event", "ShowMediumBanner(BottomLeft)"}));
    panel->object().set_active(false);
    EXPECT_EQ(ads->take(), (Calls{"HideMediumBannerEvent", "Show_SmallBanner1"}));
}

// method is the name looked up in the registry, and asked is the exact list of calls it must
// cause, empty if it asks for nothing.
struct ButtonCase {
    const char* method;
    Calls asked;
};

class ShowAdButtons : public AdScene, public ::testing::WithParamInterface<ButtonCase> {};

// Through the registry, as a button bound in a scene calls them.
TEST_P(ShowAdButtons, EachButtonAsksForItsAdvertisement) {
    RecordingAds* ads = add_ad_manager();
    auto* buttons = engine_.create_object("Buttons")->add_component<showAD>();
    const engine::MethodInfo* method = buttons->type()->method(GetParam().method);
    ASSERT_NE(method, nullptr) << GetParam().method << " is not registered";
    method->call(*buttons, {});
    EXPECT_EQ(ads->take(), GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(
    AllButtons, ShowAdButtons,
    ::testing::Values(ButtonCase{"showBanner", {"Show_SmallBanner1", "Show_SmallBanner2"}},
                      ButtonCase{"loadInter", {"LoadInterstitialAd"}},
                      ButtonCase{"showInt", {"ShowInterstitialAd"}},
                      ButtonCase{"bigBanner", {"ShowMediumBanner(Center)"}}, ButtonCase{"rewardDone", {}}),
    [](const auto& info) { return std::string(info.param.method); });

TEST_F(CallSites, CallSitesWithoutAnAdManagerDoNothing) {
    auto* buttons = engine_.create_object("Buttons")->add_component<showAD>();
    auto* home = add_inactive<AdCallingFn>("Home");
    auto* big = add_inactive<ShowBigBanner>("Big");
    buttons->showBanner();
    buttons->loadInter();
    buttons->showInt();
    buttons->bigBanner();
    buttons->showReward();
    home->HomeAds();
    home->SmartBanners();
    home->LoadInterstitial();
    big->object().set_active(true);
    big->object().set_active(false);
    frames(2);
    // An inactive manager is not a loaded one.
    RecordingAds* hidden = add_inactive<RecordingAds>("HiddenAds");
    home->HomeAds();
    EXPECT_TRUE(hidden->calls.empty());
}

// A shop screen whose reward object starts hidden.
class RewardScreen : public AdScene {
protected:
    RewardScreen()
        : ads(add_ad_manager()), screen(add_inactive<showAD>("Shop")), prize(engine_.create_object("Prize")) {
        prize->set_active(false);
        screen->reward = engine::Ref<engine::SceneObject>(prize);
        screen->object().set_active(true);
    }
    RecordingAds* ads;
    showAD* screen;
    engine::SceneObject* prize;
};

TEST_F(RewardScreen, RewardedRequestsAlternateAndTheRewardShowsItsObject) {
    // Makes the fake grant rewards. No frame runs before the prize is checked, so the grant takes
    // effect within the requests.
    ads->grant_rewards = true;
    screen->showReward();
    screen->showReward();
    EXPECT_EQ(ads->take(), (Calls{"ShowRewardedVideo", "ShowRewardedInterstitialAd"}));
    EXPECT_TRUE(prize->active_self());
}

TEST_F(RewardScreen, NoRewardNoPrizeAndAGrantAfterTheScreenIsGoneIsHarmless) {
    screen->showReward();
    // The stored callback is invoked further down, so it has to exist before the screen is
    // destroyed.
    ASSERT_TRUE(ads->last_reward);
    EXPECT_FALSE(prize->active_self());

    // screen must not be used after this. The callback outlives it and has to cope with its target
    // being gone.
    engine_.destroy(&screen->object());
    frames(1);
    ads->last_reward();  // the network grants after the screen has gone
    EXPECT_FALSE(prize->active_self());
}

}  // namespace

// The ad manager's creation, initialization, load preconditions, fallback events, debug log and
// the handler operations shared by every ad manager.

#include <thread>

#include "AdsFixture.h"
#include "ads/Logging.h"
#include "platform/ads_sdk/MobileAds.h"

namespace adstest {
namespace {

using Manager = ZentoAdmobAdsManager;

// Each test builds managers on simulated networks, moves simulated time forward and then reads the
// outcome from analytics events, console lines and the slot statuses. A network's answer runs on
// the callback thread when the clock advances, and its effect on the manager shows only once the
// main thread's queue has been drained, so a check placed too early sees the old state. The log
// flag, the slot statuses and the fallback events are static and shared by all managers, which is
// why tests that build several in turn depend on resets and on the order of their passes.
class ManagerCore : public AdsTest {};

TEST_F(ManagerCore, CreationKeepsTheScreenAwakeSurvivesLoadsAndCopiesTheLogFlag) {
    engine::SceneObject* object = engine_->create_object("AdsManager");
    // The object is inactive while the component is added, so the constructor's default can be
    // read before activation applies it.
    object->set_active(false);
    auto* manager = object->add_component<Manager>();
    EXPECT_TRUE(manager->DisableDebugLogs);  // the constructor's default
    object->set_active(true);
    EXPECT_EQ(engine::Platform::sleep_timeout(), engine::Platform::kNeverSleep);
    EXPECT_TRUE(object->survives_loads());
    EXPECT_TRUE(Manager::Logs);

    Manager* second = add_manager();  // no guard against a second manager: it copies its flag too
    // Logs is static, so the manager activated last decides for all of them: the first left it
    // true, and the one from add_manager carries a false flag.
    EXPECT_FALSE(Manager::Logs);
    EXPECT_TRUE(second->object().survives_loads());
}

TEST_F(ManagerCore, TestModeTakesEveryIdentifierFromTheTestRecord) {
    for (const bool test_mode : {false, true}) {
        SCOPED_TRACE(test_mode);
        // Slot statuses outlive the manager destroyed at the end of the first pass. Without the
        // reset the second manager would start from its predecessor's loaded slots instead of from
        // launch.
        Manager::reset_static_state();
        Manager* manager = add_manager(test_mode);
        const std::string record = test_mode ? "test" : "prod";
        EXPECT_EQ(manager->ADMOB_ID.Intersitial, record + "-interstitial");
        EXPECT_EQ(manager->ADMOB_ID.NimboId, record + "-game");
        run(1.0);
        std::vector<std::string> units;
        for (const ads::BannerInfo& b : ads::AdNetworks::banners()) units.push_back(b.unit);
        // The views are compared as a set: sorting removes any dependence on the order in which
        // the start loads created them.
        std::sort(units.begin(), units.end());
        // Three units, all of the medium tier, show that starting requests both small banners and
        // the medium one from the chosen record. With test_mode true the first is
        // "test-banner1-medium".
        EXPECT_EQ(units, (std::vector<std::string>{record + "-banner1-medium", record + "-banner2-medium",
                                                   record + "-mrec-medium"}));
        engine_->destroy(&manager->object());
        frame();
    }
}

TEST_F(ManagerCore, SecondaryNetworkStartsWithTheSelectedRecordsGameId) {
    // Only the production record lacks a game id, which the secondary network refuses.
    for (const bool test_mode : {false, true}) {
        SCOPED_TRACE(test_mode);
        engine::SceneObject* object = engine_->create_object("AdsManager");
        // The component is set up by hand so that only the test record is filled in. ADMOB_ID
        // keeps its empty game id, and both fields must be in place before activation.
        object->set_active(false);
        auto* manager = object->add_component<Manager>();
        manager->TestAdmob_Ads_ID = identifiers("test");
        manager->EnableTestModeAds = test_mode;
        object->set_active(true);
        run(1.0);
        // The order false, true of the passes matters: events are not cleared between them, so a
        // success in the first pass would still be found when the second expects none.
        EXPECT_EQ(has_event("nimbo_advertisement_initialized_done"), test_mode);
        EXPECT_EQ(
            logged("nimbo_advertisement_initialization_failed: INVALID_ARGUMENT - The game id is empty."),
            !test_mode);
        engine_->destroy(object);
        frame();
        // The first pass logs the refusal, and the second expects that line to be absent, so the
        // console has to be emptied in between.
        engine::Console::instance().clear();
    }
}

TEST_F(ManagerCore, SecondaryInitializationFailureIsOneConsoleLineThatLogsDoNotSilence) {
    use_profile("secondary-init-fails", R"({"extends": "fill", "secondary": {"initialize": {
        "result": "fails", "error": "AD_BLOCKER_DETECTED", "message": "Blocked."}}})");
    Manager* manager = add_manager();
    // This must follow add_manager, because activation copies the manager's own flag into Logs and
    // would overwrite the value.
    Manager::Logs = true;
    run(1.0);
    EXPECT_EQ(count_lines("nimbo_advertisement_initialization_failed: AD_BLOCKER_DETECTED - Blocked."), 1);
    EXPECT_FALSE(has_event("nimbo_advertisement_initialized_done"));
    EXPECT_TRUE(manager->is_admob_initialized());  // the primary network is not affected
}

// Which adapter names start the ad manager, and how often the start loads run.
struct AdapterCase {
    const char* name;
    const char* adapters;  // the profile's adapter list
    // True needs an adapter that is ready and whose class name contains MobileAds or ExampleClass;
    // readiness or a matching name alone is not enough.
    bool initialized;
    int start_loads;  // medium banner load requests at start
    // In these cases this equals the number of ready adapters, whether or not their names match.
    int initialized_events;
};

class AdapterRule : public ManagerCore, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(AdapterRule, MatchingReadyAdaptersStartTheLoads) {
    const AdapterCase& c = GetParam();
    use_profile("adapters", std::string(R"({"extends": "fill", "primary": {"initialize": {"adapters": )") +
                                c.adapters + "}}}");
    Manager* manager = add_manager();
    run(1.0);
    EXPECT_TRUE(has_event("AdmobInitializing"));
    EXPECT_EQ(count_events("AdmobInitialized"), c.initialized_events);
    EXPECT_EQ(manager->is_admob_initialized(), c.initialized);
    // The medium banner's requests serve as the count of start runs, because a repeated banner
    // load is not refused while the first is in flight. The full-screen formats stop at one
    // request however often the start runs.
    EXPECT_EQ(count_events("Admob_MB_LoadRequest_M_Ecpm"), c.start_loads);
    EXPECT_EQ(count_events("Admob_rAd_LoadRequest_H_Ecpm"),
              c.start_loads > 0 ? 1 : 0);  // the second is refused
    EXPECT_EQ(count_events("Admob_riAd_LoadRequest_H_Ecpm"), c.start_loads > 0 ? 1 : 0);
    EXPECT_EQ(count_events("Admob_iAd_LoadRequest_H_Ecpm"), 0);  // left to the call sites
    // Every medium-tier banner load adds one subscription and its success removes it; a second
    // start load replaces the view still loading and takes that view's subscription with it.
    EXPECT_EQ(Manager::First_Small_Banner_Low_Ecpm.count(), 0u);
}

// Two cases separate the counters. One adapter bearing both names gives two start runs but one
// initialized event, so each name is tested on its own. Two ready adapters of which one matches
// give one start run but two events.
INSTANTIATE_TEST_SUITE_P(
    Names, AdapterRule,
    ::testing::Values(
        AdapterCase{"mobile_ads", R"([{"class": "Sim.MobileAds", "state": "ready"}])", true, 1, 1},
        AdapterCase{"example_class", R"([{"class": "Sim.ExampleClass", "state": "ready"}])", true, 1, 1},
        AdapterCase{"both_names", R"([{"class": "ExampleClass.MobileAds", "state": "ready"}])", true, 2, 1},
        AdapterCase{"other_adapter", R"([{"class": "Sim.Mediation", "state": "ready"}])", false, 0, 1},
        AdapterCase{"not_ready", R"([{"class": "Sim.MobileAds", "state": "not_ready"}])", false, 0, 0},
        AdapterCase{
            "two_ready_adapters",
            R"([{"class": "Sim.Aux", "state": "ready"}, {"class": "Sim.MobileAds", "state": "ready"}])", true,
            1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerCore, InitializationWaitsForTheMainThread) {
    Manager* manager = add_manager();
    frame();               // on_start: the SDK is asked
    clock_->advance(1.0);  // the completion has run on the callback thread
    // The network has answered, but the manager's share of the work is still queued. Neither the
    // flag nor a banner slot may change before the drain below, since both belong to the main
    // thread.
    EXPECT_FALSE(manager->is_admob_initialized());
    EXPECT_EQ(Manager::smallBannerStatus, AdsLoadingStatus::NotLoaded);
    engine::MainThreadQueue::instance().drain();
    EXPECT_TRUE(manager->is_admob_initialized());
}

TEST_F(ManagerCore, OfflineEveryLoadReturnsAtOnceAndNothingRetriesLater) {
    // The connection is cut before the manager exists, so its start loads are refused as well as
    // the explicit call further down.
    engine::Platform::set_reachability(engine::NetworkReachability::NotReachable);
    Manager* manager = add_manager();
    run(1.0);
    // Only loads look at the connection; initialization completes without it, so the refusals
    // below are not caused by a missing initialization.
    EXPECT_TRUE(manager->is_admob_initialized());
    // The start loads leave the interstitial out, so it needs a call of its own to be covered.
    manager->LoadInterstitialAd();
    run(0.1);
    EXPECT_TRUE(ads::AdNetworks::banners().empty());
    for (const char* event : {"Admob_iAd_LoadRequest_H_Ecpm", "Admob_rAd_LoadRequest_H_Ecpm",
                              "Admob_riAd_LoadRequest_H_Ecpm", "Admob_MB_LoadRequest_M_Ecpm"})
        EXPECT_FALSE(has_event(event)) << event;
    for (AdsLoadingStatus status : {Manager::iAdStatus, Manager::rAdStatus, Manager::riAdStatus,
                                    Manager::smallBannerStatus, Manager::mediumBannerStatus})
        EXPECT_EQ(status, AdsLoadingStatus::NotLoaded);

    // Coming back online loads nothing by itself but the interstitial's next request.
    engine::Platform::set_reachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    // Two seconds online give any hidden retry time to show itself as a banner view or a ready
    // rewarded ad.
    run(2.0);
    EXPECT_TRUE(ads::AdNetworks::banners().empty());
    EXPECT_FALSE(manager->IsRewardedAdReady());
    manager->LoadInterstitialAd();
    // The status turns to Loading inside the call itself, so no time has to pass before this
    // check.
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::Loading);
}

TEST_F(ManagerCore, FullScreenLoadsWaitForInitializationButBannerLoadsDoNot) {
    use("not-ready");
    Manager* manager = add_manager();
    run(1.0);
    ASSERT_FALSE(manager->is_admob_initialized());
    // With initialization unfinished these calls return before touching their slots. A slot left
    // at Loading here would wrongly block the load that should follow a later initialization.
    manager->LoadInterstitialAd();
    manager->LoadRewardedVideo();
    manager->LoadRewardedInterstitial();
    EXPECT_EQ(Manager::iAdStatus, AdsLoadingStatus::NotLoaded);
    EXPECT_EQ(Manager::rAdStatus, AdsLoadingStatus::NotLoaded);
    EXPECT_EQ(Manager::riAdStatus, AdsLoadingStatus::NotLoaded);
    manager->Load_SmallBanner1();
    run(1.0);
    EXPECT_EQ(Manager::smallBannerStatus, AdsLoadingStatus::Loaded);
    EXPECT_TRUE(manager->IsSmallFirstBannerReady());
}

TEST_F(ManagerCore, FallbackEventsCountSubscriptionsAndRaiseEachEntryOnce) {
    // No frame runs before the first raise, so neither manager has started and the banner lines
    // counted below can come only from the raised entries.
    Manager* a = add_manager();
    Manager* b = add_manager();
    // A local event keeps the count under the test's control; the managers' own loads subscribe to
    // the static events instead.
    Manager::FallbackEvent event;
    const Manager::LoadOperation load = &Manager::Load_SmallBanner1;
    const Manager::LoadOperation other = &Manager::Load_SmallBanner2;
    event.unsubscribe(*a, load);  // nothing to remove
    EXPECT_EQ(event.count(), 0u);
    event.subscribe(*a, load);
    event.subscribe(*b, load);
    event.subscribe(*a, load);
    event.unsubscribe(*a, other);  // another operation is not equal
    event.unsubscribe(*b, load);
    // An entry is equal only if both manager and operation match. The list goes a, b, a; removing
    // a with the other operation changes nothing, and removing b leaves the two entries of a.
    EXPECT_EQ(event.count(), 2u);

    // Each entry runs once: two loads of small banner 1 by `a` create two medium views in turn;
    // the second replaces the first, still loading, and with it the first one's fallback entry.
    event.raise();
    EXPECT_EQ(count_lines("FirstSmallBanner_M_Ecpm"), 2);
    EXPECT_EQ(Manager::First_Small_Banner_Low_Ecpm.count(), 1u);

    // An entry whose manager is gone is skipped.
    engine_->destroy(&a->object());
    frame();
    event.raise();
    // Both entries still belong to the destroyed manager, so the second raise adds nothing and the
    // count stays at 2.
    EXPECT_EQ(count_lines("FirstSmallBanner_M_Ecpm"), 2);
}

TEST_F(ManagerCore, UnsubscribeRemovesTheLastEqualEntry) {
    Manager* a = add_manager();
    Manager* b = add_manager();
    Manager::FallbackEvent event;
    event.subscribe(*a, &Manager::Load_SmallBanner1);
    event.subscribe(*b, &Manager::Load_SmallBanner1);
    event.subscribe(*a, &Manager::Load_SmallBanner1);
    // Each call removes one entry, not all equal ones: a, b, a becomes a, b and then b.
    event.unsubscribe(*a, &Manager::Load_SmallBanner1);
    event.unsubscribe(*a, &Manager::Load_SmallBanner1);
    // Only b's entry is left: raising loads once, through b.
    ASSERT_EQ(event.count(), 1u);
    // Destroying b reveals whose entry is left. Manager a is still alive, so an entry of its own
    // would log a banner load, whereas b's is skipped and the count stays at 0.
    engine_->destroy(&b->object());
    frame();
    event.raise();
    EXPECT_EQ(count_lines("FirstSmallBanner_M_Ecpm"), 0);
}

// ---- debug log -------------------------------------------------------------------------------

TEST_F(ManagerCore, DebugLogIsSilentWhileLogsIsSetButConsoleLinesAreNot) {
    // Logs acts as a mute switch, contrary to what its name suggests: true drops what goes through
    // Logging::Log, false lets it pass.
    Manager::Logs = true;
    Logging::Log("quiet");
    Logging::Console("plain");
    Logging::ConsoleError("error");
    Manager::Logs = false;
    Logging::Log("heard");
    // The line is still missing after Logs was set back to false, so a muted line is dropped and
    // not held for later.
    EXPECT_FALSE(logged("quiet"));
    EXPECT_EQ(count_lines("plain"), 1);
    EXPECT_EQ(count_lines("error", engine::LogLevel::Error), 1);
    EXPECT_EQ(count_lines("heard"), 1);
}

TEST_F(ManagerCore, LinesFromTheCallbackThreadReachTheConsoleOnTheMainThreadInOrder) {
    std::vector<std::string> order;
    // The completion runs on the callback thread during the clock's advance. It only queues work
    // there; the vector is written during the drain on the main thread and therefore needs no
    // lock.
    ads::MobileAds::Initialize([&](const ads::InitializationStatus&) {
        Logging::Log("first");
        ads::MobileAdsEventExecutor::ExecuteInUpdate([&] { order.push_back("work"); });
        Logging::Console("second");
    });
    clock_->advance(1.0);
    // Both kinds of line have to wait for the main thread, not just those that Logs can mute.
    EXPECT_FALSE(logged("first"));
    EXPECT_FALSE(logged("second"));
    engine::MainThreadQueue::instance().drain();
    const auto& lines = engine::Console::instance().lines();
    ASSERT_GE(lines.size(), 2u);
    // The last two lines are checked by position, so a swapped pair or a line slipped in between
    // would fail.
    EXPECT_EQ(lines[lines.size() - 2].text, "first");
    EXPECT_EQ(lines.back().text, "second");
    EXPECT_EQ(order, std::vector<std::string>{"work"});
}

// ---- AdsHandler operations -------------------------------------------------------------------

TEST_F(ManagerCore, RewardedRequestsAlternateAndTheCounterFlipsWhenNothingIsShown) {
    // With nothing loaded each request fails to show an ad, yet the turn still passes on. The show
    // calls go video 1, rewarded interstitial 1, video 2; a counter that moved only on success
    // would ask for the video three times.
    use("no-fill");
    Manager* manager = started_manager();
    int rewards = 0;
    manager->ShowRewardedAdsBoth([&] { ++rewards; });  // video
    manager->ShowRewardedAdsBoth([&] { ++rewards; });  // rewarded interstitial
    EXPECT_EQ(count_events("Admob_rAd_ShowCall_H_Ecpm"), 1);
    EXPECT_EQ(count_events("Admob_riAd_ShowCall_H_Ecpm"), 1);
    manager->ShowRewardedAdsBoth([&] { ++rewards; });  // back where it started: the video again
    EXPECT_EQ(count_events("Admob_rAd_ShowCall_H_Ecpm"), 2);
    // The ten seconds would expose a reward or an ad that arrives late for a request already given
    // up.
    run(10.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(ads::AdNetworks::overlay());
}

TEST_F(ManagerCore, ShowRewardVideoGivesTheRewardWhenTheVideoOpens) {
    Manager* manager = started_manager();
    ASSERT_TRUE(manager->IsRewardedAdReady());
    manager->ShowRewardVideo();
    // The call only asks for the ad, and the reward hangs on the opened callback. The count is
    // therefore 0 here and 1 a tenth of a second later, before the video has been closed.
    EXPECT_EQ(count_lines("RewardGiven"), 0);
    run(0.1);
    EXPECT_EQ(count_lines("RewardGiven"), 1);
    run(10.0);  // closed and reloaded: no second reward
    EXPECT_EQ(count_lines("RewardGiven"), 1);
}

TEST_F(ManagerCore, ShowIntShowsTheLoadingScreenWithTheCallback) {
    Manager* manager = started_manager();
    int finished = 0;
    manager->ShowInt([&] { ++finished; }, true);  // no Loading screen: nothing
    EXPECT_FALSE(LoadingAds::Notify);

    engine::SceneObject* plain = engine_->create_object("Plain");
    plain->set_active(false);
    // ShowInt needs both an object in Loading and a LoadingAds component on it. Lacking either, it
    // must neither activate the object nor store the callback.
    manager->Loading = engine::Ref<engine::SceneObject>(plain);
    manager->ShowInt([&] { ++finished; }, true);  // a screen without LoadingAds: nothing
    EXPECT_FALSE(plain->active_self());
    EXPECT_FALSE(LoadingAds::Notify);

    engine::SceneObject* screen = engine_->create_object("LoadingAds");
    screen->set_active(false);
    auto* loading = screen->add_component<LoadingAds>();
    manager->Loading = engine::Ref<engine::SceneObject>(screen);
    manager->ShowInt([&] { ++finished; }, true);
    EXPECT_TRUE(screen->active_self());
    EXPECT_TRUE(loading->IsTimeScaled);
    // ShowInt hands the callback to the static Notify and does not run it. The test calls Notify
    // itself, and a final count of 1 also proves that the two earlier calls ran nothing.
    ASSERT_TRUE(LoadingAds::Notify);
    LoadingAds::Notify();
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace adstest

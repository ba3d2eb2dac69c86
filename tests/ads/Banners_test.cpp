// The banner waterfall: each slot loads its medium tier hidden at start, falls to its low tier
// once that fails, and shows or hides whichever view its selected tier has.

#include <optional>

#include "AdsFixture.h"
#include "support/AdEventNames.h"

namespace adstest {
namespace {

using Manager = ZentoAdmobAdsManager;
using testsupport::ad_event;

// What one slot is made of, for the tables below.
struct SlotCase {
    // Passed to SCOPED_TRACE, so a failed check inside a loop over the table says which slot it
    // was about.
    const char* name;
    // Pointers to members: the views belong to a manager instance, so a test reaches them as
    // manager->*slot.medium_view, and one table serves every manager a test creates.
    std::unique_ptr<ads::BannerView> Manager::*medium_view;
    std::unique_ptr<ads::BannerView> Manager::*low_view;
    const char* unit;  // identifiers("prod") prefix of the slot's units
    ads::AdPosition position;
    ads::AdSize size;
    // From here to fallback these are plain pointers, because the tier flags, the status and the
    // fallback event are static members of Manager. A test dereferences them after the run, so it
    // reads the value of that moment and not one copied when the table was built.
    bool* medium_tier;
    bool* low_tier;
    bool* ready;
    AdsLoadingStatus* status;
    Manager::FallbackEvent* fallback;
    // The status expected once both tiers have failed. It differs by slot: NoInventory for the two
    // small banners, NotLoaded for the medium banner.
    AdsLoadingStatus failed_status;
    // The lines (or events) of: medium load, medium loaded, medium failed, low load, low loaded,
    // low failed.
    std::string medium_load;
    std::string medium_loaded;
    std::string medium_failed;
    std::string low_load;
    std::string low_loaded;
    std::string low_failed;
    // Tells reported() where to look for the six texts above: true for analytics events (the
    // medium banner), false for console lines (the small banners).
    bool lines_are_events;
    // Entries left on the fallback event after the medium tier failed and the low tier loaded: 1
    // for small banner 1 and the medium banner, 0 for small banner 2.
    std::size_t subscriptions_after_low_load;
};

// Each entry is filled by position, so it has to follow the field order of SlotCase. The two views
// share a type, as do the three bool pointers and the six texts, so a swap among them still
// compiles and shows up just as a failing test. The texts are compared as the manager spells them,
// uneven prefixes included: small banner 2 loads as "SecondSmallBanner_M_Ecpm" but reports
// "2ndSmallBanner_M_Loaded_Ecpm".
const SlotCase kSlots[] = {
    {"small banner 1",
     &Manager::SmallBanner_L_Medium_Ecpm,
     &Manager::SmallBanner_L_Low_ECPM,
     "prod-banner1",
     ads::AdPosition::TopLeft,
     ads::AdSize::Banner,
     &Manager::FirstBanner_Medium_Ecpm,
     &Manager::FirstBanner_Low_Ecpm,
     &Manager::isSmallBannerLoadedFirst,
     &Manager::smallBannerStatus,
     &Manager::First_Small_Banner_Low_Ecpm,
     AdsLoadingStatus::NoInventory,
     "FirstSmallBanner_M_Ecpm",
     "FirstSmallBanner_M_Loaded_Ecpm",
     "FirstSmallBanner_M_Fail_Ecpm",
     "FirstSmallBanner_L_Ecpm",
     "FirstSmallBanner_l_Loaded_Ecpm",
     "FirstSmallBanner_l_Fail_Ecpm",
     false,
     1},
    {"small banner 2",
     &Manager::SmallBanner_R_Medium_Ecpm,
     &Manager::SmallBanner_R_Low_ECPM,
     "prod-banner2",
     ads::AdPosition::BottomRight,
     ads::AdSize::Banner,
     &Manager::SecondBanner_Medium_Ecpm,
     &Manager::SecondBanner_Low_Ecpm,
     &Manager::isSmallBannerLoadedSecond,
     &Manager::small2ndBannerStatus,
     &Manager::Second_Small_banner_Low_Ecpm,
     AdsLoadingStatus::NoInventory,
     "SecondSmallBanner_M_Ecpm",
     "2ndSmallBanner_M_Loaded_Ecpm",
     "2ndSmallBanner_M_Failed_Ecpm",
     "SecondSmallBanner_L_Ecpm",
     "2ndSmallBanner_l_Loaded_Ecpm",
     "2ndSmallBanner_l_Fail_Ecpm",
     false,
     0},
    {"medium banner",
     &Manager::MediumBannerMediumEcpm,
     &Manager::MediumBannerLowEcpm,
     "prod-mrec",
     ads::AdPosition::BottomLeft,
     ads::AdSize::MediumRectangle,
     &Manager::MediumBanner_Medium_Ecpm,
     &Manager::MediumBanner_Low_Ecpm,
     &Manager::isMediumBannerLoaded,
     &Manager::mediumBannerStatus,
     &Manager::MediumbannerLowEcpm,
     AdsLoadingStatus::NotLoaded,
     ad_event("MB", "LoadRequest", 'M'),
     ad_event("MB", "Loaded", 'M'),
     ad_event("MB", "NoInventory", 'M'),
     ad_event("MB", "LoadRequest", 'L'),
     ad_event("MB", "Loaded", 'L'),
     ad_event("MB", "NoInventory", 'L'),
     true,
     1},
};

// Overrides the three medium units of the "fill" profile and nothing else, so the low-tier units
// keep the answers they have there. No error code is given, and the tests below expect such an
// error to read as code 3, "No fill."
constexpr const char* kMediumTiersFail = R"({"extends": "fill", "primary": {"units": {
    "prod-banner1-medium": {"load": {"result": "error"}},
    "prod-banner2-medium": {"load": {"result": "error"}},
    "prod-mrec-medium": {"load": {"result": "error"}}}}})";

class Banners : public AdsTest {
protected:
    // Lets one loop check all slots, although the medium banner reports through analytics and the
    // small banners through the console.
    bool reported(const SlotCase& slot, const std::string& text) const {
        return slot.lines_are_events ? has_event(text) : logged(text);
    }
    // Looks a view up by its unit, for example "prod-banner1-low", and returns a copy of its state
    // at the time of the call. A check after a further run needs a new lookup.
    static std::optional<ads::BannerInfo> banner(const std::string& unit) {
        for (const ads::BannerInfo& b : ads::AdNetworks::banners())
            if (b.unit == unit) return b;
        // Empty means that no view exists for the unit, which is not the same as a view whose load
        // failed: that one is still listed.
        return std::nullopt;
    }
};

TEST_F(Banners, EverySlotLoadsItsMediumTierHiddenAtStart) {
    Manager* manager = started_manager();
    // Three slots and three views: no low-tier view is created while the medium tiers succeed.
    EXPECT_EQ(ads::AdNetworks::banners().size(), 3u);
    // The prefix stops inside the response id, so the check does not depend on the rest of it.
    EXPECT_EQ(lines_starting("Banner view loaded an ad with response : {\"ResponseId\":\"sim-").size(), 3u);
    for (const SlotCase& slot : kSlots) {
        SCOPED_TRACE(slot.name);
        const auto view = banner(std::string(slot.unit) + "-medium");
        // ASSERT and not EXPECT, because the optional is dereferenced right below; a failure ends
        // the whole test, remaining slots included.
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->loaded);
        EXPECT_FALSE(view->visible);
        EXPECT_EQ(view->position, slot.position);
        EXPECT_EQ(view->size, slot.size);
        EXPECT_TRUE((manager->*slot.medium_view) != nullptr);
        EXPECT_FALSE((manager->*slot.low_view) != nullptr);
        EXPECT_EQ(*slot.status, AdsLoadingStatus::Loaded);
        EXPECT_TRUE(*slot.ready);
        EXPECT_TRUE(*slot.medium_tier);
        EXPECT_EQ(slot.fallback->count(), 0u);  // the success removed the subscription
        EXPECT_TRUE(reported(slot, slot.medium_load));
        EXPECT_TRUE(reported(slot, slot.medium_loaded));
    }
}

TEST_F(Banners, MediumTierFailureMovesEachSlotToItsLowTier) {
    // The profile has to be chosen before the manager starts, since the medium tiers are loaded
    // during the start.
    use_profile("medium-tiers-fail", kMediumTiersFail);
    Manager* manager = started_manager();
    for (const SlotCase& slot : kSlots) {
        SCOPED_TRACE(slot.name);
        EXPECT_TRUE(reported(slot, slot.medium_failed));
        EXPECT_TRUE(reported(slot, slot.low_load));
        EXPECT_TRUE(reported(slot, slot.low_loaded));
        EXPECT_FALSE(*slot.medium_tier);
        EXPECT_TRUE(*slot.low_tier);
        EXPECT_TRUE(*slot.ready);
        EXPECT_EQ(*slot.status, AdsLoadingStatus::Loaded);
        // Unlike the medium success, which leaves no entry in any slot, the low-tier load ends
        // with a count that depends on the slot.
        EXPECT_EQ(slot.fallback->count(), slot.subscriptions_after_low_load);
        const auto low = banner(std::string(slot.unit) + "-low");
        ASSERT_TRUE(low);
        EXPECT_EQ(low->position, slot.position);
        EXPECT_TRUE(low->loaded);
        EXPECT_FALSE(low->visible);
        EXPECT_TRUE((manager->*slot.low_view) != nullptr);
    }
    // A no-fill is no error: every slot's line is at info level (small banner 1's is not silenced).
    const std::string error =
        "Banner view failed to load an ad with error : Code: 3, Domain: platform.ads, "
        "Message: No fill., ResponseInfo: {\"ResponseId\":\"sim-";
    // The conditional further down yields one of these two counters itself, so the increment lands
    // on it. Whatever is not at error level counts as debug: three failed medium tiers give 0 and
    // 3.
    int errors = 0, debug = 0;
    for (const engine::LogLine& line : engine::Console::instance().lines())
        if (line.text.rfind(error, 0) == 0) ++(line.level == engine::LogLevel::Error ? errors : debug);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(debug, 3);

    // The other two slots have loaded low tiers as well, but stay hidden, so exactly one view
    // becomes visible.
    manager->Show_SmallBanner1();
    EXPECT_TRUE(logged("Zento >> SmallBanner_First_ECPM_Show"));
    const auto shown = visible_banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].unit, "prod-banner1-low");
    EXPECT_EQ(shown[0].position, ads::AdPosition::TopLeft);
}

TEST_F(Banners, AReplacedMediumLoadLeavesNoFallbackEntryForALaterFailure) {
    // Both adapter words load small banner 1 twice; the second view replaces the first, still
    // loading, and then fails: its low tier loads once, not once per start load.
    use_profile("medium-tiers-fail", kMediumTiersFail);
    // This profile extends the one registered just before it by name and is the one in force for
    // the start, so both calls are needed, in this order.
    use_profile("both-words", R"({"extends": "medium-tiers-fail", "primary": {"initialize": {"adapters": )"
                              R"([{"class": "ExampleClass.MobileAds", "state": "ready"}]}}})");
    started_manager();
    // Two medium loads but one low load: the failure of the second view raises the fallback once,
    // which it would not do if the replaced view had left its own entry behind.
    EXPECT_EQ(lines_starting("FirstSmallBanner_M_Ecpm").size(), 2u);
    EXPECT_EQ(lines_starting("FirstSmallBanner_L_Ecpm").size(), 1u);
    // Small banner 1's low-tier load keeps its entry, as with one start load.
    EXPECT_EQ(Manager::First_Small_Banner_Low_Ecpm.count(), 1u);
}

// Small banner 1's medium-tier failure is not silenced by Logs; a no-fill is an ordinary outcome
// and stays an info line, any other failure is an error line.
void expect_first_banner_failure_line(engine::LogLevel level) {
    const auto lines = engine::Console::instance().lines();
    int found = 0;
    for (const engine::LogLine& line : lines)
        if (line.text.rfind("Banner view failed to load an ad with error : ", 0) == 0) {
            ++found;
            EXPECT_EQ(line.level, level) << line.text;
        }
    // All three medium tiers fail under the profiles of both callers, so a count of one also shows
    // that Logs does silence the lines of the other two slots.
    EXPECT_EQ(found, 1);
}

TEST_F(Banners, ConsoleLineOfSmallBanner1IsNotSilencedByLogs) {
    use_profile("medium-tiers-fail", kMediumTiersFail);
    // The manager is added and run by hand here, so that Logs can be set before the run in which
    // the medium tiers fail.
    add_manager();
    // True means quiet: the slot's own failure line is absent below, while the line with the error
    // details is still written.
    Manager::Logs = true;
    run(1.0);
    expect_first_banner_failure_line(engine::LogLevel::Info);
    EXPECT_FALSE(logged("FirstSmallBanner_M_Fail_Ecpm"));
}

TEST_F(Banners, AFailureOtherThanNoFillOfSmallBanner1IsAnErrorLine) {
    use_profile("medium-tiers-fail", kMediumTiersFail);
    // Changes the error of small banner 1 alone, to code 2. The other two slots keep the plain
    // error from the extended profile, and Logs keeps their lines out of the count.
    use_profile("network-error",
                R"({"extends": "medium-tiers-fail", "primary": {"units": {"prod-banner1-medium": {"load": )"
                R"({"result": "error", "error": {"code": 2, "message": "Network error."}}}}}})");
    add_manager();
    Manager::Logs = true;
    run(1.0);
    expect_first_banner_failure_line(engine::LogLevel::Error);
}

TEST_F(Banners, BothTiersFailingEndsTheWaterfall) {
    use("no-fill");
    Manager* manager = started_manager();
    // Extra time after the start, so that a retry, if there were one, would show up in the view
    // count below.
    run(5.0);
    EXPECT_EQ(ads::AdNetworks::banners().size(), 6u);  // one view per tier, nothing retried
    for (const SlotCase& slot : kSlots) {
        SCOPED_TRACE(slot.name);
        EXPECT_TRUE(reported(slot, slot.low_failed));
        EXPECT_FALSE(*slot.ready);
        EXPECT_EQ(*slot.status, slot.failed_status);
        // The low tier stays selected after its failure, which is why the show call below picks
        // the low-tier view.
        EXPECT_TRUE(*slot.low_tier);
    }
    // The low-tier view is shown even without an ad.
    manager->Show_SmallBanner2();
    EXPECT_TRUE(logged("SecondBanner_Low_Ecpm_Show"));
    ASSERT_EQ(visible_banners().size(), 1u);
    EXPECT_EQ(visible_banners()[0].unit, "prod-banner2-low");
}

TEST_F(Banners, MediumFailureAfterASuccessLeavesTheSlotWithoutAView) {
    Manager* manager = started_manager();
    // Ends the test if the first load did not succeed, as everything below depends on the
    // subscription having been removed by that success.
    ASSERT_TRUE(Manager::isSmallBannerLoadedFirst);
    // Switched after the start on purpose: the loads already made keep their success, and the next
    // one fails.
    use("no-fill");
    // Called on the view itself and not through the manager, so the failure arrives without a new
    // fallback entry having been added for it.
    manager->SmallBanner_L_Medium_Ecpm->LoadAd(ads::AdRequest{});  // the view reports a failure
    run(0.5);
    // The failure still switches the slot from medium to low, although nothing loads the low tier.
    // The slot then points at a tier with no view, and the show call below has nothing to put on
    // screen.
    EXPECT_FALSE(Manager::FirstBanner_Medium_Ecpm);
    EXPECT_TRUE(Manager::FirstBanner_Low_Ecpm);
    EXPECT_FALSE(Manager::isSmallBannerLoadedFirst);
    EXPECT_EQ(Manager::smallBannerStatus, AdsLoadingStatus::NoInventory);
    EXPECT_FALSE(manager->SmallBanner_L_Low_ECPM);  // no subscription was left to raise
    manager->Show_SmallBanner1();
    EXPECT_TRUE(visible_banners().empty());

    // A second medium failure changes nothing: the medium tier is no longer selected.
    manager->SmallBanner_L_Medium_Ecpm->LoadAd(ads::AdRequest{});
    run(0.5);
    // Still one line after two failures: the first cleared the medium flag, so the second is
    // ignored.
    EXPECT_EQ(count_lines("FirstSmallBanner_M_Fail_Ecpm"), 1);
    EXPECT_FALSE(manager->SmallBanner_L_Low_ECPM);
}

TEST_F(Banners, ShowSmallBanner1BeforeInitializationOnlyHides) {
    use("not-ready");
    Manager* manager = started_manager();
    ASSERT_FALSE(manager->is_admob_initialized());
    manager->Load_SmallBanner1();  // banner loads do not wait for initialization
    run(0.5);
    // Put on screen by hand, so that there is something to hide. Without this line the final check
    // for no visible banner would pass even if the call hid nothing.
    manager->SmallBanner_L_Medium_Ecpm->Show();
    manager->Show_SmallBanner1();
    EXPECT_TRUE(logged("Admob:smallBanner:Hide_M_Ecpm"));
    EXPECT_FALSE(logged("Zento >> FirstBanner_Medium_Ecpm_Show"));
    EXPECT_TRUE(visible_banners().empty());
}

TEST_F(Banners, ShowMediumBannerMovesTheMediumRectangleWithoutHidingFirst) {
    Manager* manager = started_manager();
    // The slot was created at BottomLeft, as the table says; the position passed here replaces
    // that one.
    manager->ShowMediumBanner(ads::AdPosition::Center);
    EXPECT_TRUE(has_event(ad_event("MB", "ShowCall", 'M')));
    const auto shown = visible_banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].size, ads::AdSize::MediumRectangle);
    EXPECT_EQ(shown[0].position, ads::AdPosition::Center);
    // Small banner 2 logs a hide line on each show, the medium banner does not. The hide call
    // below then writes this same line, which proves the text checked here is the right one.
    EXPECT_FALSE(logged("Admob:mediumBanner:Hide_M_Ecpm"));
    manager->HideMediumBannerEvent();
    EXPECT_TRUE(logged("Admob:mediumBanner:Hide_M_Ecpm"));
    EXPECT_TRUE(visible_banners().empty());
}

TEST_F(Banners, ShowingSmallBanner2TwiceKeepsOneViewOnScreen) {
    Manager* manager = started_manager();
    manager->Show_SmallBanner2();
    manager->Show_SmallBanner2();
    EXPECT_EQ(count_lines("SecondBanner_Medium__Ecpm_Show"), 2);
    // Each show hides the slot before showing it, so two calls give two hide lines and two show
    // lines, yet one visible view. Small banner 1 writes the same hide text, so this count would
    // include its hides too.
    EXPECT_EQ(count_lines("Admob:smallBanner:Hide_M_Ecpm"), 2);
    const auto shown = visible_banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].unit, "prod-banner2-medium");
    EXPECT_EQ(shown[0].position, ads::AdPosition::BottomRight);
    manager->Hide_SmallBanner2Event();
    EXPECT_TRUE(visible_banners().empty());
}

// One tier of the medium banner: low_tier picks the profile and also says whether the "Closed"
// line is expected, and displayed is the event that tier sends.
struct LandingCase {
    bool low_tier;
    std::string displayed;
};

// Derives from Banners for its helpers. The TEST_F cases of Banners are not run again for this
// class.
class MediumBannerLanding : public Banners, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(MediumBannerLanding, ClickOpensAndClosesTheLandingPage) {
    // Without this profile the medium tier loads and stays selected, which is the other case.
    if (GetParam().low_tier) use_profile("medium-tiers-fail", kMediumTiersFail);
    Manager* manager = started_manager();
    manager->ShowMediumBanner(ads::AdPosition::BottomLeft);
    run(0.1);
    EXPECT_TRUE(logged("Banner view recorded an impression."));
    EXPECT_TRUE(logged("Banner view paid 1500 USD."));
    ASSERT_EQ(visible_banners().size(), 1u);
    // Clicked on the view as the network lists it, so the callbacks come back to the manager as
    // they would after a user's tap.
    visible_banners()[0].click();
    run(0.1);
    EXPECT_TRUE(logged("Banner view was clicked."));
    EXPECT_TRUE(logged("Banner view full screen content opened."));
    EXPECT_TRUE(has_event(GetParam().displayed));
    // Long enough for the landing page to close by itself; the test does not close it.
    run(2.1);
    EXPECT_TRUE(logged("Banner view full screen content closed."));
    // Compares two bools, so it checks both ways: the line must appear for the low tier and must
    // be missing for the medium tier.
    EXPECT_EQ(logged("Zento >> Admob:mediumBanner:Closed"), GetParam().low_tier);
}

// The lambda supplies the last part of each test name, which GoogleTest requires to be unique
// within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tiers, MediumBannerLanding,
                         ::testing::Values(LandingCase{false, ad_event("MB", "Displayed", 'M')},
                                           LandingCase{true, ad_event("MB", "Displayed", 'L')}),
                         [](const auto& info) { return info.param.low_tier ? "low_tier" : "medium_tier"; });

TEST_F(Banners, OfflineAtStartNoBannerIsEverShown) {
    // Offline during the start, so the loads made there do not take place. The network is back
    // before the show calls, so their lack of effect is not due to being offline at that moment.
    engine::Platform::set_reachability(engine::NetworkReachability::NotReachable);
    Manager* manager = started_manager();
    engine::Platform::set_reachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Showing runs no load while the medium tier is selected: the slot has no view to show.
    manager->Show_SmallBanner1();
    manager->ShowMediumBanner(ads::AdPosition::Center);
    run(1.0);
    // Stronger than finding no visible banner: no view was created at all, neither at start nor by
    // the two show calls.
    EXPECT_TRUE(ads::AdNetworks::banners().empty());
}

}  // namespace
}  // namespace adstest

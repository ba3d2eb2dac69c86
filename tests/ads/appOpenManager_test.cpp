// The app-open component: one ad kept loaded, never shown once four hours old, the next one loaded
// as soon as the shown one goes.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "AdsFixture.h"
#include "support/CaseNames.h"

namespace adstest {
namespace {

using Clock = std::chrono::system_clock;

// These tests follow one app-open ad through loading, showing, closing and expiry, using two
// independent clocks. The run helper moves the simulated network's time, which delivers loads and
// callbacks, while pass_hours moves only the UTC clock from which the component judges an ad's
// age. Waiting for a load therefore never ages an ad, and ageing one delivers nothing. The console
// lines "load" and "show" count requests, whether or not an ad results.
class AppOpen : public AdsTest {
protected:
    // The installed clock reads this fixture's members, so it may be called only while the fixture
    // is alive.
    void SetUp() override {
        AdsTest::SetUp();
        appOpenManager::set_utc_clock(
            [this] { return start_ + std::chrono::milliseconds(elapsed_ms_.load()); });
    }
    // Hours become whole milliseconds, so 4.0 adds 14,400,000, and repeated calls add up.
    void pass_hours(double hours) { elapsed_ms_ += static_cast<long long>(hours * 3600.0 * 1000.0); }

    appOpenManager* add_app_open(const std::string& unit = "editor-app-open", bool test_ads = false) {
        engine::SceneObject* object = engine_->create_object("AppOpen");
        // The unit and the test flag are set while the object is inactive, so they are in place
        // when the component wakes.
        object->set_active(false);
        auto* component = object->add_component<appOpenManager>();
        component->Admob_App_Open = unit;
        component->TestAds = test_ads;
        object->set_active(true);
        return component;
    }
    // Started and its first ad loaded.
    appOpenManager* loaded_app_open() {
        appOpenManager* component = add_app_open();
        run(0.5);
        // EXPECT is used because a fatal ASSERT can't appear in a function that returns a value.
        EXPECT_TRUE(component->IsAdAvailable());
        return component;
    }

    // The start is read once, so two readings of the clock differ only by what pass_hours added.
    const Clock::time_point start_ = Clock::now();
    std::atomic<long long> elapsed_ms_{0};  // read by load completions on the callback thread
};

TEST_F(AppOpen, ShowRightAfterStartShowsNothing) {
    appOpenManager* component = add_app_open();
    frame();
    EXPECT_EQ(count_lines("load"), 1);
    // The ad requested in the first frame is still in flight. The call is logged but not
    // remembered, so the load finishing later doesn't open anything.
    component->showAppOpen();
    EXPECT_EQ(count_lines("show"), 1);
    run(0.1);
    EXPECT_FALSE(ads::AdNetworks::overlay());
    run(0.5);
    EXPECT_EQ(count_lines("App open ad loaded"), 1);
    EXPECT_FALSE(ads::AdNetworks::overlay());  // nothing shows it on its own
}

struct AgeCase {
    double hours;
    // Expected both of IsAdAvailable and of the show itself, which have to agree.
    bool shown;
};

class AppOpenAge : public AppOpen, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(AppOpenAge, AnAdFourHoursOldIsNeverShown) {
    appOpenManager* component = loaded_app_open();
    // The time passes after the load has completed, so it counts fully as the ad's age. The limit
    // itself is excluded: 3.99 hours still shows, 4.0 no longer does.
    pass_hours(GetParam().hours);
    EXPECT_EQ(component->IsAdAvailable(), GetParam().shown);
    component->showAppOpen();
    run(0.1);
    EXPECT_EQ(ads::AdNetworks::overlay().has_value(), GetParam().shown);
    EXPECT_EQ(logged("Displayed app open ad"), GetParam().shown);
    if (!GetParam().shown) {
        run(10.0);  // an expired ad is kept and not replaced
        // The single "load" is the one from the start; neither the expiry nor the refused show
        // asked for another.
        EXPECT_EQ(count_lines("load"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Hours, AppOpenAge,
                         ::testing::Values(AgeCase{0.0, true}, AgeCase{3.99, true}, AgeCase{4.0, false},
                                           AgeCase{30.0, false}),
                         [](const auto& info) {
                             char hours[16];
                             std::snprintf(hours, sizeof hours, "%g", info.param.hours);
                             // The "%g" format gives "3.99" and "4", and GoogleTest accepts only
                             // letters, digits and underscores in a case name, so the text goes
                             // through case_name first.
                             return testsupport::case_name(std::string("hours_") + hours);
                         });

TEST_F(AppOpen, ClosingStartsTheNextLoadAtOnceAndRefusesShowsUntilItCompletes) {
    appOpenManager* component = loaded_app_open();
    component->showAppOpen();
    run(0.1);
    EXPECT_EQ(count_lines("Displayed app open ad"), 1);
    EXPECT_EQ(count_lines("Recorded ad impression"), 1);
    component->showAppOpen();  // on screen: refused
    run(0.1);
    EXPECT_EQ(count_lines("Displayed app open ad"), 1);

    ads::AdNetworks::overlay()->close();
    run(kFrame);
    // An empty prefix matches every line, which yields the whole console in order. Searching from
    // the closing line on keeps the "load" of the first ad from satisfying the check.
    const auto lines = lines_starting("");
    const auto closed = std::find(lines.begin(), lines.end(), "Closed app open ad");
    ASSERT_NE(closed, lines.end());
    EXPECT_NE(std::find(closed, lines.end(), "load"), lines.end());
    EXPECT_EQ(count_lines("load"), 2);
    // The shown ad is used up and its successor is still loading, so there is nothing to show in
    // this gap.
    component->showAppOpen();
    run(0.1);
    EXPECT_FALSE(ads::AdNetworks::overlay());

    run(0.5);
    EXPECT_EQ(count_lines("App open ad loaded"), 2);
    component->showAppOpen();
    run(0.1);
    EXPECT_TRUE(ads::AdNetworks::overlay());
}

TEST_F(AppOpen, TestAdsReplaceTheEditorUnitWithTheTestUnitSetting) {
    struct Case {
        const char* setting;  // nullptr: not set
        const char* unit;
    };
    // The unset case must come first, because the setting stays in place once the second case has
    // stored it.
    for (const Case c : {Case{nullptr, "ca-app-pub-3940256099942544/9257395921"},
                         Case{"settings-test-unit", "settings-test-unit"}}) {
        SCOPED_TRACE(c.unit);
        if (c.setting) engine::Settings::set("ads.app_open_test_unit", c.setting);
        // The instance is static; one left from the previous pass would make the new component a
        // later copy, which destroys its own object.
        appOpenManager::instance = nullptr;
        appOpenManager* component = add_app_open("editor-app-open", true);
        run(0.5);
        EXPECT_EQ(component->Admob_App_Open, c.unit);
        component->showAppOpen();
        ASSERT_TRUE(ads::AdNetworks::overlay());
        EXPECT_EQ(ads::AdNetworks::overlay()->unit, c.unit);
        ads::AdNetworks::overlay()->close();
        engine_->destroy(&component->object());
        run(0.5);
    }
}

TEST_F(AppOpen, ALaterCopyDestroysItsObject) {
    appOpenManager* first = add_app_open();
    frame();
    appOpenManager* second = add_app_open();
    // The reference turns false once the object is gone, whereas the raw pointer must not be used
    // after the frames below.
    const engine::Ref<engine::SceneObject> second_object(&second->object());
    frame();
    frame();
    EXPECT_FALSE(second_object);
    EXPECT_EQ(appOpenManager::instance.get(), first);
    EXPECT_TRUE(first->object().survives_loads());
    // The copy went away without requesting an ad of its own.
    EXPECT_EQ(count_lines("load"), 1);
}

TEST_F(AppOpen, ShowFailureDropsTheAdAndLoadsAgain) {
    use("primary-show-fails");
    appOpenManager* component = loaded_app_open();
    component->showAppOpen();
    // One frame is enough for the failure to arrive and the replacement to be requested, but not
    // for that load to finish.
    run(kFrame);
    EXPECT_FALSE(component->IsAdAvailable());
    EXPECT_EQ(count_lines("load"), 2);
    run(0.5);
    EXPECT_TRUE(component->IsAdAvailable());
}

TEST_F(AppOpen, LoadErrorIsNotRetried) {
    use("no-fill");
    appOpenManager* component = add_app_open();
    // Other tests here see a load complete within half a second, so five seconds leave ample room
    // for a retry to show up.
    run(5.0);
    EXPECT_FALSE(component->IsAdAvailable());
    EXPECT_EQ(count_lines("load"), 1);
    EXPECT_FALSE(logged("App open ad loaded"));
}

}  // namespace
}  // namespace adstest

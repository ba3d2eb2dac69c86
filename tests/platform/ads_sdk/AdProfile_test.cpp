// Behaviour profiles: the shipped ones, how files combine, and how bad files are reported.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/AdProfile.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

namespace platform::ads {
namespace {

namespace fs = std::filesystem;

// Reads ad behaviour profiles from JSON and checks the parsed values, the merging of files that
// extend each other, and the error lines for bad files. Tests that need just the parsed values
// call read_ad_profile, while those about the installed profile, the console or ad requests go
// through AdNetworks::load_profile. Shipped profiles come from HH_ASSETS_DIR; the other cases
// write small files to an ads folder under a temporary root. Installed profiles and clocks belong
// to the whole process, so the fixture resets AdNetworks after each of its tests.
const PrimaryFormatProfile& primary(const AdProfile& p, AdFormat f) {
    return p.primary.formats[static_cast<std::size_t>(f)];
}

// Banner is left out, so the show-fails cases below say nothing about how a banner behaves.
constexpr AdFormat kFullScreen[] = {AdFormat::Interstitial, AdFormat::Rewarded,
                                    AdFormat::RewardedInterstitial, AdFormat::AppOpen};

// The table is written by hand, so a newly shipped profile is not covered until it gets a row
// here.
TEST(AdProfiles, EveryShippedProfileLoadsWithWhatItsNamePromises) {
    using Load = PrimaryFormatProfile::LoadResult;
    using Show = PrimaryFormatProfile::ShowResult;
    // check is a plain function pointer, so the lambdas in the table cannot capture anything; they
    // rely on the aliases above and on names at namespace scope.
    struct Case {
        const char* name;
        void (*check)(const AdProfile&);
    };
    const Case cases[] = {
        {"fill",
         [](const AdProfile& p) {
             // Runs over the whole formats array, banner included, unlike the loops over
             // kFullScreen.
             for (const auto& f : p.primary.formats) {
                 EXPECT_EQ(f.load_result, Load::Fill);
                 EXPECT_LE(f.load_latency, 0.5);
                 EXPECT_EQ(f.show_result, Show::Opens);
             }
             // Guards the adapters[0] reads below. A failed ASSERT inside the lambda returns from
             // the lambda alone, so the remaining profiles are still checked.
             ASSERT_FALSE(p.primary.adapters.empty());
             EXPECT_NE(p.primary.adapters[0].class_name.find("MobileAds"), std::string::npos);
             EXPECT_EQ(p.primary.adapters[0].state, AdapterState::Ready);
             EXPECT_TRUE(p.secondary.interstitial.load_fills && p.secondary.rewarded.load_fills);
         }},
        {"no-fill",
         [](const AdProfile& p) {
             for (const auto& f : p.primary.formats) {
                 EXPECT_EQ(f.load_result, Load::Error);
                 EXPECT_EQ(f.load_error.code, AdErrorCode::NoFill);
             }
         }},
        {"primary-show-fails",
         [](const AdProfile& p) {
             for (AdFormat f : kFullScreen) {
                 EXPECT_EQ(primary(p, f).load_result, Load::Fill);
                 EXPECT_EQ(primary(p, f).show_result, Show::Fails);
             }
         }},
        {"secondary-fill",  // primary-show-fails underneath
         [](const AdProfile& p) {
             for (AdFormat f : kFullScreen) EXPECT_EQ(primary(p, f).show_result, Show::Fails);
             // Looping over pointers applies the same three checks to both secondary formats
             // without copying their profiles.
             for (const auto* s : {&p.secondary.interstitial, &p.secondary.rewarded}) {
                 EXPECT_TRUE(s->load_fills);
                 EXPECT_FALSE(s->show_fails);
                 EXPECT_EQ(s->show_end, NimboShowCompletionState::COMPLETED);
             }
         }},
        {"secondary-skip",
         [](const AdProfile& p) {
             // The skip belongs to the rewarded format alone: the interstitial of the same profile
             // must still end as COMPLETED.
             EXPECT_EQ(primary(p, AdFormat::Rewarded).show_result, Show::Fails);
             EXPECT_EQ(p.secondary.rewarded.show_end, NimboShowCompletionState::SKIPPED);
             EXPECT_EQ(p.secondary.interstitial.show_end, NimboShowCompletionState::COMPLETED);
         }},
        {"not-ready",
         [](const AdProfile& p) {
             ASSERT_EQ(p.primary.adapters.size(), 1u);
             EXPECT_EQ(p.primary.adapters[0].state, AdapterState::NotReady);
         }},
        {"consent-required",
         [](const AdProfile& p) {
             EXPECT_EQ(p.consent.status, ConsentStatus::Required);
             EXPECT_TRUE(p.consent.form_available);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<AdProfile> profile = read_ad_profile(HH_ASSETS_DIR, c.name, error);
        // Has to be an ASSERT, as the lines below dereference the optional. It ends the test at
        // the first profile that cannot be read, with the reader's message.
        ASSERT_TRUE(profile) << error;
        EXPECT_EQ(profile->name, c.name);
        EXPECT_FALSE(profile->description.empty());
        c.check(*profile);
    }
}

// Uses real files because a profile names its bases in "extends", and those names are looked up as
// files in the same folder.
class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        // Tests within one process reuse the path, which TearDown has emptied.
        root_ = fs::temp_directory_path() / ("hh-ads-profiles-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "ads");
    }
    void TearDown() override {
        AdNetworks::reset();
        fs::remove_all(root_);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of the statement, so the file is flushed
        // and closed before a test loads it. An existing file of that name is overwritten.
        std::ofstream(root_ / "ads" / (name + ".json")) << text;
    }
    // Must give the same spelling of the path as the loader, since the result is compared with
    // error texts.
    std::string file(const std::string& name) const { return (root_ / "ads" / (name + ".json")).string(); }

    fs::path root_;
};

TEST_F(ProfileFiles, BadFileIsReportedWithFileAndPointerAndThePreviousProfileStays) {
    write("good", R"({"primary": {"interstitial": {"load": {"latency": 0.125}}}})");
    write("base-bad", R"({"consent": {"status": "maybe"}})");
    write("cycle-a", R"({"extends": "cycle-b"})");
    // "cycle-a" stands second in the list, which is why the expected pointer is /extends/1,
    // counting from zero.
    write("cycle-b", R"({"extends": ["good", "cycle-a"]})");
    struct Case {
        std::string name;
        std::string text;      // written unless empty
        std::string expected;  // in the error line
    };
    // Expected texts are matched as substrings, so a long list of choices may be cut short.
    // Columns count from 1: the "syntax" text has 12 characters, so the error is at column 13,
    // just past its end. In a JSON pointer a slash inside a key is written ~1, which turns pub/123
    // into pub~1123.
    const std::vector<Case> cases = {
        {"syntax", R"({"primary": )", file("syntax") + ": not valid JSON (line 1, column 13: syntax error)"},
        {"huge-number", R"({"primary": {"banner": {"load": {"latency": 1e999}}}})",
         file("huge-number") + ": not valid JSON (line 1, column 45: number out of range)"},
        {"deep", "{\"extends\": " + std::string(100000, '['),
         file("deep") + ": nested deeper than 256 levels"},
        {"unknown-key", R"({"primary": {"interstitial": {"load": {"latncy": 1}}}})",
         file("unknown-key") +
             ": /primary/interstitial/load/latncy: unknown key (known here: result, latency, error)"},
        {"wrong-type", R"({"primary": {"banner": {"load": {"latency": "fast"}}}})",
         file("wrong-type") + ": /primary/banner/load/latency: expected a number of seconds"},
        {"negative", R"({"primary": {"app_open": {"show": {"seconds": -1}}}})",
         file("negative") + ": /primary/app_open/show/seconds: expected zero or more seconds"},
        {"bad-choice", R"({"secondary": {"rewarded": {"show": {"result": "watched"}}}})",
         file("bad-choice") +
             ": /secondary/rewarded/show/result: expected one of \"completed\", \"skipped\", "
             "\"unknown\", \"fails\""},
        {"bad-error-name", R"({"secondary": {"interstitial": {"load": {"error": "NOFILL"}}}})",
         file("bad-error-name") +
             ": /secondary/interstitial/load/error: expected one of \"INITIALIZE_FAILED\""},
        {"adapter-without-class",
         R"({"primary": {"initialize": {"adapters": [{"class": "A"}, {"state": "ready"}]}}})",
         file("adapter-without-class") + ": /primary/initialize/adapters/1: an adapter needs a \"class\""},
        {"unit-id-with-slash", R"({"primary": {"units": {"pub/123": {"load": {"result": "maybe"}}}}})",
         file("unit-id-with-slash") + ": /primary/units/pub~1123/load/result: expected one of"},
        {"not-an-object", R"([1, 2])", file("not-an-object") + ": /: expected an object"},
        {"missing-base", R"({"extends": "nowhere"})",
         file("missing-base") + ": /extends: no profile file " + file("nowhere")},
        {"bad-in-base", R"({"extends": "base-bad"})",
         file("base-bad") + ": /consent/status: expected one of \"unknown\""},
        {"cycle-a", "",
         file("cycle-b") + ": /extends/1: profiles extend each other: cycle-a -> cycle-b -> cycle-a"},
        {"absent", "", file("absent") + ": cannot read the profile file"},
        {"../good", "", "ads profile ../good: ../good: bad profile name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed afresh for each row, so one row's outcome cannot carry over into the next.
        ASSERT_TRUE(AdNetworks::load_profile(root_, "good"));
        if (!c.text.empty()) write(c.name, c.text);
        // Counted after "good" is loaded, so lines logged by that load are not taken for the
        // failure's report.
        const std::size_t before = engine::Console::instance().size();
        EXPECT_FALSE(AdNetworks::load_profile(root_, c.name));
        ASSERT_EQ(engine::Console::instance().size(), before + 1);
        const engine::LogLine line = engine::Console::instance().lines().back();
        EXPECT_EQ(line.level, engine::LogLevel::Error);
        EXPECT_NE(line.text.find(c.expected), std::string::npos) << line.text;
        // rfind from position 0 can match only at the start. The prefix carries the requested name
        // even when the fault lies in a base: "bad-in-base" opens the line, and the path after it
        // is that of base-bad.
        EXPECT_EQ(line.text.rfind("ads profile " + c.name + ": ", 0), 0u) << line.text;
        EXPECT_EQ(AdNetworks::profile_name(), "good");
        // Checks a value as well as the name, so a failed load that kept the name but altered the
        // contents would be noticed.
        EXPECT_DOUBLE_EQ(primary(*AdNetworks::profile(), AdFormat::Interstitial).load_latency, 0.125);
    }
}

TEST_F(ProfileFiles, ExtendsMergesKeyByKeyAndUnitsOverrideTheFinalFormat) {
    // The unit entry sets nothing but the load result, so its other values have to come from the
    // format it is asked for.
    write("base", R"({
        "primary": {
            "initialize": { "adapters": [ { "class": "Base.A" }, { "class": "Base.B" } ] },
            "interstitial": { "load": { "latency": 0.2 }, "paid": { "micros": 7 } },
            "units": { "hh/waterfall-medium": { "load": { "result": "error" } } }
        },
        "consent": { "status": "required" }
    })");
    // A null takes away what the base set: micros 7 and the "required" status both fall back to
    // the built-in defaults.
    write("child", R"({
        "extends": "base",
        // Comments are allowed in profiles.
        "primary": {
            "initialize": { "adapters": [ { "class": "Child.Only", "state": "not_ready" } ] },
            "interstitial": { "show": { "seconds": 9 }, "paid": { "micros": null } }
        },
        "consent": { "status": null }
    })");
    std::string error;
    const std::optional<AdProfile> p = read_ad_profile(root_, "child", error);
    ASSERT_TRUE(p) << error;
    const PrimaryFormatProfile defaults;
    // "hh/other" has no entry under units, so this is the plain interstitial behaviour to compare
    // the unit with.
    const PrimaryFormatProfile& general = p->primary.behaviour(AdFormat::Interstitial, "hh/other");
    const PrimaryFormatProfile& unit = p->primary.behaviour(AdFormat::Interstitial, "hh/waterfall-medium");
    EXPECT_DOUBLE_EQ(general.load_latency, 0.2);         // from the base
    EXPECT_DOUBLE_EQ(general.show_seconds, 9.0);         // from the child
    EXPECT_EQ(general.paid.Value, defaults.paid.Value);  // null went back to the default
    EXPECT_EQ(general.load_result, PrimaryFormatProfile::LoadResult::Fill);
    EXPECT_EQ(unit.load_result, PrimaryFormatProfile::LoadResult::Error);
    EXPECT_DOUBLE_EQ(unit.load_latency, 0.2);
    EXPECT_DOUBLE_EQ(unit.show_seconds, 9.0);  // the unit sits on the child's format values
    // Units are keyed by id alone, so the override from the base holds for a banner too.
    EXPECT_EQ(p->primary.behaviour(AdFormat::Banner, "hh/waterfall-medium").load_result,
              PrimaryFormatProfile::LoadResult::Error);
    // Merging element by element would have kept Base.B and given two adapters.
    ASSERT_EQ(p->primary.adapters.size(), 1u);  // arrays replace
    EXPECT_EQ(p->primary.adapters[0].class_name, "Child.Only");
    EXPECT_EQ(p->primary.adapters[0].state, AdapterState::NotReady);
    EXPECT_EQ(p->consent.status, ConsentProfile{}.status);
}

// A request keeps the behaviour of the profile in force when Load was called; were it looked up on
// delivery, the first request would report error 3 as well.
TEST_F(ProfileFiles, SwitchingAtRunTimeAppliesToCallsMadeAfterTheSwitch) {
    auto clock = std::make_shared<ManualClock>();
    AdNetworks::reset();
    AdNetworks::use_clock(clock);
    ASSERT_TRUE(AdNetworks::load_profile(HH_ASSETS_DIR, "fill"));
    std::vector<std::string> got;
    std::mutex mutex;
    auto record = [&](const char* which) {
        // The error is dereferenced only when there is no ad. got and mutex are captured by
        // reference and must outlive the callbacks, while which is copied because record has
        // returned by then.
        return [&, which](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
            std::lock_guard lock(mutex);
            got.push_back(std::string(which) +
                          (ad ? " filled" : " error " + std::to_string(error->GetCode())));
        };
    };
    InterstitialAd::Load("unit", {}, record("before"));
    ASSERT_TRUE(AdNetworks::load_profile(HH_ASSETS_DIR, "no-fill"));
    EXPECT_EQ(AdNetworks::profile_name(), "no-fill");
    InterstitialAd::Load("unit", {}, record("after"));
    // One second covers both requests: the "fill" latency is held to at most 0.5 by the first
    // test.
    clock->advance(1.0);
    EXPECT_EQ(got, (std::vector<std::string>{"before filled", "after error 3"}));
    // Puts real time back, so later tests in this process do not wait on a clock that nobody
    // advances.
    AdNetworks::use_clock(std::make_shared<SteadyClock>());
}

}  // namespace
}  // namespace platform::ads

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AdScene.h"
#include "ads/AdmobEvents.h"
#include "ads/Admob_LogHelper.h"
#include "ads/ZentoAdmobAdsManager.h"
#include "support/AdEventNames.h"
#include "support/CaseNames.h"

using adtest::AdScene;
using Events = std::vector<std::string>;

namespace {

// The event names by the naming rule, three consecutive values (H, M, L) per row; the values not
// listed report nothing.
std::map<int, std::string> events_by_rule() {
    struct Row {
        int first;
        const char* slot;
        const char* step;
    };
    const Row rows[] = {
        {2, "iAd", "LoadRequest"},   {5, "iAd", "ShowCall"},     {8, "iAd", "WillDisplay"},
        {11, "iAd", "Displayed"},    {14, "iAd", "NoInventery"}, {17, "iAd", "Closed"},
        {20, "iAd", "Loaded"},       {23, "AB", "LoadRequest"},  {26, "AB", "ShowCall"},
        {29, "AB", "Loaded"},        {32, "AB", "Displayed"},    {35, "AB", "NoInventory"},
        {38, "MB", "LoadRequest"},   {41, "MB", "ShowCall"},     {44, "MB", "Loaded"},
        {47, "MB", "Displayed"},     {50, "MB", "NoInventory"},  {53, "rAd", "LoadRequest"},
        {56, "rAd", "ShowCall"},     {59, "rAd", "WillDisplay"}, {62, "rAd", "Displayed"},
        {65, "rAd", "NoInventery"},  {68, "rAd", "Closed"},      {71, "rAd", "Loaded"},
        {77, "riAd", "LoadRequest"}, {80, "riAd", "ShowCall"},   {83, "riAd", "NoInventery"},
    };
    const char tiers[] = {'H', 'M', 'L'};
    std::map<int, std::string> out{{0, "AdmobInitializing"}, {1, "AdmobInitialized"}};
    const auto name = testsupport::ad_event;
    for (const Row& row : rows)
        for (int t = 0; t < 3; ++t) out[row.first + t] = name(row.slot, row.step, tiers[t]);
    // Rewarded interstitial: displayed, closed, reward per tier; the reward reports nothing.
    for (int t = 0; t < 3; ++t) {
        out[86 + 3 * t] = name("riAd", "Displayed", tiers[t]);
        out[87 + 3 * t] = name("riAd", "Closed", tiers[t]);
    }
    return out;
}

// Debug lines are on unless a test silences them.
class EventLog : public AdScene {
protected:
    // The flag works against its name: false lets the debug lines through and true silences them.
    // It is static and outlives the test, so the old value is kept and put back by the destructor.
    EventLog() : logs_before_(ZentoAdmobAdsManager::Logs) { ZentoAdmobAdsManager::Logs = false; }
    ~EventLog() override { ZentoAdmobAdsManager::Logs = logs_before_; }

    // Reads through analytics_, which must point at the sink currently installed.
    Events events() const { return analytics_->events(); }
    Events console() const {
        Events out;
        for (const engine::LogLine& line : engine::Console::instance().lines()) out.push_back(line.text);
        return out;
    }

private:
    bool logs_before_;
};

// Notes, for every event, how many console lines had been written when it arrived.
class OrderSink : public platform::AnalyticsSink {
public:
    // The console size is taken at the moment of arrival, so a debug line written before the event
    // is already counted and one written after it is not.
    void log_event(std::string_view name) override {
        seen.emplace_back(std::string(name), engine::Console::instance().size());
    }
    std::vector<std::pair<std::string, std::size_t>> seen;
};

TEST_F(EventLog, AValueWithAnEventWritesTheDebugLineThenSendsTheEvent) {
    auto sink = std::make_unique<OrderSink>();
    // The plain pointer is taken before the move, because ownership goes to Analytics and the test
    // still needs to read the notes.
    OrderSink* order = sink.get();
    platform::Analytics::set_sink(std::move(sink));
    const std::size_t lines_before = engine::Console::instance().size();
    Admob_LogHelper::LogSender(AdmobEvents::Initializing);
    EXPECT_EQ(console(), Events{"Zento >> AdmobInitializing"});
    // One line more than before the call means the debug line was already there when the event
    // arrived.
    EXPECT_EQ(order->seen,
              (std::vector<std::pair<std::string, std::size_t>>{{"AdmobInitializing", lines_before + 1}}));
}

TEST_F(EventLog, SilencedDebugLogStillSendsEveryEvent) {
    // True means silent. One call from each kind of entry point follows, and all three events must
    // still arrive in order.
    ZentoAdmobAdsManager::Logs = true;
    Admob_LogHelper::LogSender(AdmobEvents::ShowRewardedVideo_High_Ecpm);
    Admob_LogHelper::LogGAEvent("nimbo_interstitial_loaded");
    Admob_LogHelper::MissionOrLevelFailEventLog("Career", 1);
    EXPECT_TRUE(console().empty());
    EXPECT_EQ(events(),
              (Events{"Admob_rAd_ShowCall_H_Ecpm", "nimbo_interstitial_loaded", "LevelFail_Career_Level_1"}));
}

TEST_F(EventLog, AValueWithoutAnEventWritesNoDebugLine) {
    Admob_LogHelper::LogSender(AdmobEvents::RewardedAdReward_M_ECPM);
    // 95 is one past the last value, 94, so this covers a number outside the enumeration, next to
    // a member that has no event.
    Admob_LogHelper::LogSender(static_cast<AdmobEvents>(95));
    EXPECT_TRUE(console().empty());
    EXPECT_TRUE(events().empty());
}

TEST_F(EventLog, EveryValueSendsTheEventItsNameRuleGivesAndTheGapsSendNothing) {
    const auto expected = events_by_rule();
    ASSERT_EQ(expected.size(), 89u);  // 95 values, six without an event
    // Starts at -1 and includes the count itself, so a number just outside each end is tried along
    // with the values between.
    for (int value = -1; value <= kAdmobEventCount; ++value) {
        SCOPED_TRACE(value);
        // A new sink and a cleared console for each value keep earlier results out of the
        // comparison. The cast below holds because this line has just installed that type.
        platform::Analytics::set_sink(std::make_unique<platform::MemoryAnalyticsSink>());
        analytics_ = static_cast<platform::MemoryAnalyticsSink*>(platform::Analytics::sink());
        engine::Console::instance().clear();
        Admob_LogHelper::LogSender(static_cast<AdmobEvents>(value));
        const auto it = expected.find(value);
        // A value missing from the expected map must leave both the events and the console empty.
        EXPECT_EQ(events(), it == expected.end() ? Events{} : Events{it->second});
        EXPECT_EQ(console(), it == expected.end() ? Events{} : Events{"Zento >> " + it->second});
    }
}

// Ties oddly spelled members to the events they send, so that correcting a spelling or moving a
// member cannot silently change a report. An empty event text marks a member that sends nothing.
TEST_F(EventLog, MisspelledMembersNameTheirValues) {
    struct Case {
        AdmobEvents member;
        const char* event;
    };
    const Case cases[] = {
        {AdmobEvents::Interstilial_NoInventory_Medium_Ecpm, "Admob_iAd_NoInventery_M_Ecpm"},
        {AdmobEvents::LoadIntersitiatial_Low_Ecpm, "Admob_iAd_LoadRequest_L_Ecpm"},
        {AdmobEvents::SmallBannner_Loaded_MediumEcpm, "Admob_AB_Loaded_M_Ecpm"},
        {AdmobEvents::RewardedAdReward_M_ECPM, ""},
        {AdmobEvents::RewardedInterstitialAdReward_L_ECPM, ""},
    };
    for (const Case& c : cases) {
        Admob_LogHelper::LogSender(c.member);
        EXPECT_EQ(events(), *c.event ? Events{c.event} : Events{})
            << admob_event_table()[int(c.member)].member;
        platform::Analytics::set_sink(std::make_unique<platform::MemoryAnalyticsSink>());
        analytics_ = static_cast<platform::MemoryAnalyticsSink*>(platform::Analytics::sink());
    }
}

TEST_F(EventLog, TheEnumerationIsRegisteredByMemberName) {
    const engine::EnumInfo* info = engine::EnumTable<AdmobEvents>::info;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->members.size(), 95u);
    // Lookups return a pointer that is null for an unknown name, so each is asserted before it is
    // read. The value 13 is the L tier of the row starting at 11.
    ASSERT_NE(info->value_of("Interstital_Displayed_Low_Ecpm"), nullptr);
    EXPECT_EQ(*info->value_of("Interstital_Displayed_Low_Ecpm"), 13);
    ASSERT_NE(info->name_of(94), nullptr);
    EXPECT_EQ(*info->name_of(94), "RewardedInterstitialAdReward_L_ECPM");
    // The tidier spelling must not resolve, because registered names follow the members letter for
    // letter.
    EXPECT_EQ(info->value_of("Interstitial_Displayed_Low_Ecpm"), nullptr);
}

TEST_F(EventLog, FreeTextsReachAnalyticsUnchanged) {
    const std::string text = "Interstitial ad failed to load an ad with error : No fill (code 3).";
    Admob_LogHelper::LogGAEvent(text);
    // An empty text is not filtered out; it arrives as an event of its own.
    Admob_LogHelper::LogGAEvent("");
    EXPECT_EQ(events(), (Events{text, ""}));
}

// The console line and the event are stored separately because a fail report words them
// differently: "Level_Number_3" on the console, "Level_3" in the event.
struct LevelCase {
    void (*operation)(std::string_view, int);
    const char* mode;
    int number;
    const char* debug_line;
    const char* event;
};

class LevelEvents : public EventLog, public ::testing::WithParamInterface<LevelCase> {};

// The fail report's debug line names the level differently from its event.
TEST_P(LevelEvents, WriteTheDebugLineAndSendTheEventWithModeAndNumber) {
    GetParam().operation(GetParam().mode, GetParam().number);
    EXPECT_EQ(console(), Events{GetParam().debug_line});
    EXPECT_EQ(events(), Events{GetParam().event});
}

INSTANTIATE_TEST_SUITE_P(
    AllThree, LevelEvents,
    ::testing::Values(LevelCase{&Admob_LogHelper::MissionOrLevelStartedEventLog, "Career", 3,
                                "Zento >> LevelStarted_Career_Level_3", "LevelStarted_Career_Level_3"},
                      LevelCase{&Admob_LogHelper::MissionOrLevelFailEventLog, "Career", 3,
                                "Zento >> LevelFail_Career_Level_Number_3", "LevelFail_Career_Level_3"},
                      LevelCase{&Admob_LogHelper::MissionOrLevelCompletedEventLog, "Ship", 12,
                                "Zento >> LevelComplete_Ship_Level_12", "LevelComplete_Ship_Level_12"},
                      LevelCase{&Admob_LogHelper::MissionOrLevelFailEventLog, "Story Mode", -2,
                                "Zento >> LevelFail_Story Mode_Level_Number_-2",
                                "LevelFail_Story Mode_Level_-2"}),
    [](const auto& info) { return testsupport::case_name(info.param.event); });

}  // namespace

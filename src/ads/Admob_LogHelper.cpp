/*
 * Turns ad events and level milestones into analytics events, each preceded by a prefixed debug
 * line. Enumeration values are first resolved to a name and then take the same path as free text,
 * while the level reports build their text from parts.
 */
#include "ads/Admob_LogHelper.h"

#include <string>

#include "ads/Logging.h"
#include "platform/analytics/Analytics.h"

namespace {

constexpr std::string_view kPrefix = "Zento >> ";

// Joins the parts with one underscore after `what`; the level word brings its own. "LevelFail",
// "Easy", "_Level_Number_" and 3 give "LevelFail_Easy_Level_Number_3".
std::string level_text(std::string_view what, std::string_view mode, std::string_view level_word,
                       int number) {
    std::string text(what);
    text.append("_").append(mode).append(level_word).append(std::to_string(number));
    return text;
}

// The debug line and the event may name the level differently.
void log_level(std::string_view what, std::string_view mode, std::string_view debug_level_word, int number) {
    Logging::Log(std::string(kPrefix) + level_text(what, mode, debug_level_word, number));
    platform::Analytics::log_event(level_text(what, mode, "_Level_", number));
}

}  // namespace

void Admob_LogHelper::LogSender(AdmobEvents Log) {
    if (const std::string_view name = admob_event_name(Log); !name.empty()) LogGAEvent(name);
}

void Admob_LogHelper::LogGAEvent(std::string_view log) {
    // The prefix belongs to the debug line; the analytics name goes out without it.
    Logging::Log(std::string(kPrefix).append(log));
    platform::Analytics::log_event(log);
}

void Admob_LogHelper::MissionOrLevelStartedEventLog(std::string_view GameMode, int LevelNumber) {
    log_level("LevelStarted", GameMode, "_Level_", LevelNumber);
}

void Admob_LogHelper::MissionOrLevelFailEventLog(std::string_view GameMode, int LevelNumber) {
    // The longer word reaches the debug line only, since log_level fixes "_Level_" for the event.
    log_level("LevelFail", GameMode, "_Level_Number_", LevelNumber);
}

void Admob_LogHelper::MissionOrLevelCompletedEventLog(std::string_view GameMode, int LevelNumber) {
    log_level("LevelComplete", GameMode, "_Level_", LevelNumber);
}

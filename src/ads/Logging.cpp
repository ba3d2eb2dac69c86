/*
 * Writes ad messages to the engine console on the main thread. Calls from an ad network's callback
 * thread are queued, others write at once.
 */
#include "ads/Logging.h"

#include <string>
#include <utility>

#include "ads/ZentoAdmobAdsManager.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

namespace {

// The message is copied into the closure because a queued line runs after the caller's view may
// have expired.
void write(engine::LogLevel level, std::string_view message, bool silenced_by_logs) {
    // The flag is read where the line is written, on the main thread, like every other ad state.
    auto line = [level, text = std::string(message), silenced_by_logs] {
        // The Logs flag silences Log alone; Console and ConsoleError pass false and get through.
        if (silenced_by_logs && ZentoAdmobAdsManager::Logs) return;
        engine::Console::instance().write(level, text);
    };
    if (platform::ads::AdNetworks::is_callback_thread())
        engine::MainThreadQueue::instance().post(std::move(line));
    else
        line();
}

}  // namespace

void Logging::Log(std::string_view message) {
    write(engine::LogLevel::Info, message, true);
}

void Logging::Console(std::string_view message) {
    write(engine::LogLevel::Info, message, false);
}

void Logging::ConsoleError(std::string_view message) {
    write(engine::LogLevel::Error, message, false);
}

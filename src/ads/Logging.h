#pragma once
// The ad layer's debug log. Silent while ZentoAdmobAdsManager::Logs is true.
//
// Safe on the primary SDK's callback thread: the engine console is main-thread only, so a line
// written there is handed to the main-thread queue and appears, in order, with the state changes
// that callback hands over after it.

#include <string_view>

class Logging {
public:
    static void Log(std::string_view message);
    // Engine console lines that the debug-log flag does not silence; same thread rule as Log.
    static void Console(std::string_view message);
    static void ConsoleError(std::string_view message);
};

#pragma once
// The ad layer's debug log. Silent while ZentoAdmobAdsManager::Logs is true.

#include <string_view>

class Logging {
public:
    static void Log(std::string_view message);
};

#pragma once
// Platform settings and services the game calls: application identity, platform name,
// network reachability, the screen's sleep time-out, quitting, and seedable random numbers.
// Values come from settings (assets/settings.json, then command-line overrides).

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Key-value settings of the run (identifiers, addresses, platform values).
class Settings {
public:
    // Reads a JSON object of settings over those read before. False, with `error` saying why
    // ("no such file", "/: not valid JSON (line 1, column 9: syntax error)"), when the file gives
    // none; a member of the wrong kind is reported with the file name and the others are kept.
    static bool load_file(const std::string& path, std::string& error);
    static void set(std::string key, std::string value);
    static std::string get(std::string_view key, std::string_view default_value = "");
    static bool has(std::string_view key);
    // Keys loaded so far, and those the engine reads with a built-in default ("platform").
    static std::vector<std::string> known_keys();
    static void clear();
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Platform {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    // Setting "platform"; default: the operating system the game runs on.
    static std::string name();
    // Settings "application.identifier" and "application.version".
    static std::string identifier();
    static std::string version();
    // Setting "network.reachability": NotReachable, ReachableViaCarrierDataNetwork,
    // ReachableViaLocalAreaNetwork (default local network).
    static NetworkReachability reachability();
    static void set_reachability(NetworkReachability r);
    // Seconds, or kNeverSleep / kSystemSetting.
    static int sleep_timeout();
    static void set_sleep_timeout(int value);
    // Asks the run to end after the current frame.
    static void quit();
    static bool quit_requested();
    static void reset_quit();
    static const char* reachability_name(NetworkReachability r);
    static bool reachability_from_name(std::string_view name, NetworkReachability& out);
};

// Seedable random numbers (one generator for the run).
class Random {
public:
    static void seed(std::uint32_t seed);
    // In [0, 1].
    static float value();
    // In [min, max) for integers (min when max <= min).
    static int range(int min, int max);
    // In [min, max] for floats.
    static float range(float min, float max);
};

// Registers the platform values as script globals (Platform.reachability, ...).
class Registry;
void register_platform_globals(Registry& reg);

}  // namespace engine

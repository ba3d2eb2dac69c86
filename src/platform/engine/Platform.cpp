/*
 * Holds the run's settings and a small block of platform state, and answers the game's queries
 * from them. Settings are text in one map: load_file() merges a file over what is there and set()
 * overwrites one key, so the later call wins. Name, identifier and version are looked up at each
 * call, while reachability is taken from the settings once and then kept in the state. The script
 * globals go through the same functions as the game's code.
 */
#include "platform/engine/Platform.h"

#include <fstream>

#include "platform/engine/DataFile.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Suggest.h"

namespace engine {

namespace {

// A static inside a function is ready at its first use, whichever code asks first. std::less<>
// lets find() and count() take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& settings() {
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}

struct PlatformState {
    int sleep_timeout = Platform::kSystemSetting;
    bool quit = false;
    bool reachability_set = false;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // The fixed seed makes a run that never calls Random::seed() draw the same sequence each time.
    std::mt19937 rng{12345};
};

PlatformState& state() {
    static PlatformState s;
    return s;
}

// Chosen by the compile target, with Linux as the name for whatever is not listed.
// Platform::name() uses it only when there is no "platform" setting.
const char* os_name() {
#if defined(_WIN32)
    return "WindowsPlayer";
#elif defined(__APPLE__)
    return "OSXPlayer";
#elif defined(__ANDROID__)
    return "Android";
#else
    return "LinuxPlayer";
#endif
}

}  // namespace

// Returns false before touching the map when the file can't be read, can't be parsed or isn't an
// object. After that a bad member is only logged, and the result is still true.
bool Settings::load_file(const std::string& path, std::string& error) {
    std::string text;
    if (!read_data_file(path, text, error)) return false;
    JsonDocument doc;
    if (!parse_json_document(std::move(text), doc, error)) {
        error = "/: " + error;
        return false;
    }
    if (!doc.root().is_object()) {
        error = "/: expected a JSON object of settings, got " + describe(doc.root());
        return false;
    }
    for (const JsonMember& m : doc.root().members()) {
        const JsonValue& v = m.value;
        const std::string key(m.key);
        // An address of the wrong type turns its feature off rather than leaving the built-in
        // (production) address in place.
        const bool address = key.ends_with("_url");
        // Only the message shortens a key over 80 bytes; the setting is stored under the full key.
        const std::string where =
            path + ": " + pointer_join("", key.size() > 80 ? key.substr(0, 80) + "..." : key);
        if (v.is_string()) {
            // Copied, because the view may point into text owned by doc, which ends with this
            // call.
            settings()[key] = std::string(v.str());
        } else if (address) {
            log_error(where + ": expected an address (a string); no address is used, so its feature is off");
            // An entry is stored instead of skipping the member, so get() returns it and not the
            // caller's default.
            settings()[key] = "";
        } else if (v.is_number() || v.is_boolean()) {
            // Kept as JSON text, so true becomes "true" and 30 becomes "30".
            settings()[key] = v.dump();
        } else {
            log_error(where + ": expected a string, number or boolean");
        }
    }
    return true;
}

void Settings::set(std::string key, std::string value) {
    settings()[std::move(key)] = std::move(value);
}

std::string Settings::get(std::string_view key, std::string_view default_value) {
    auto it = settings().find(key);
    return it == settings().end() ? std::string(default_value) : it->second;
}

bool Settings::has(std::string_view key) {
    return settings().count(key) > 0;
}

std::vector<std::string> Settings::known_keys() {
    // "platform" is listed even when unset, and the loop skips it so that it appears once.
    std::vector<std::string> keys{"platform"};
    for (const auto& [key, value] : settings())
        if (key != "platform") keys.push_back(key);
    return keys;
}

void Settings::clear() {
    settings().clear();
}

std::string Platform::name() {
    return Settings::get("platform", os_name());
}
std::string Platform::identifier() {
    return Settings::get("application.identifier", "com.herdhauler.game");
}
std::string Platform::version() {
    return Settings::get("application.version", "1.0");
}

const char* Platform::reachability_name(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "NotReachable";
}

// Compares with reachability_name(), so the spellings live in one place. The match is exact, and
// `out` is left alone when it fails.
bool Platform::reachability_from_name(std::string_view name, NetworkReachability& out) {
    for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                   NetworkReachability::ReachableViaLocalAreaNetwork})
        if (name == reachability_name(r)) {
            out = r;
            return true;
        }
    return false;
}

// Reads the setting once, at the first call that finds it; later changes to the setting have no
// effect. An unknown value is logged that one time and the current value stays. While the setting
// is absent nothing is marked, so one loaded later still counts.
NetworkReachability Platform::reachability() {
    if (!state().reachability_set && Settings::has("network.reachability")) {
        NetworkReachability r;
        const std::string text = Settings::get("network.reachability");
        if (reachability_from_name(text, r))
            state().reachability = r;
        else
            log_error("settings: network.reachability: unknown value " + quote_text(text));
        state().reachability_set = true;
    }
    return state().reachability;
}

void Platform::set_reachability(NetworkReachability r) {
    state().reachability = r;
    // From here on the setting is no longer consulted, so it can't replace the value given by
    // code.
    state().reachability_set = true;
}

int Platform::sleep_timeout() {
    return state().sleep_timeout;
}
void Platform::set_sleep_timeout(int value) {
    state().sleep_timeout = value;
}
void Platform::quit() {
    // Repeated requests log one line, until reset_quit() clears the flag.
    if (!state().quit) log_info("quit requested");
    state().quit = true;
}
bool Platform::quit_requested() {
    return state().quit;
}
void Platform::reset_quit() {
    state().quit = false;
}

void Random::seed(std::uint32_t seed) {
    state().rng.seed(seed);
}

float Random::value() {
    // The distribution is made anew for each call, so the generator holds all the state and
    // seeding it restarts the sequence.
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(state().rng);
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: range(0, 3) gives 0, 1 or 2. The check
    // above keeps its bounds in order, and returns without using up a random number.
    return std::uniform_int_distribution<int>(min, max - 1)(state().rng);
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(state().rng);
}

// Each global pairs a getter with a setter that returns an error text, or an empty string once the
// value is taken.
void register_platform_globals(Registry& reg) {
    reg.global(
        "Platform.reachability", [] { return Json(Platform::reachability_name(Platform::reachability())); },
        [](const Json& j) {
            NetworkReachability r;
            // The type is tested first, so get() sees only strings, and r is filled only when the
            // name matches.
            if (!j.is_string() || !Platform::reachability_from_name(j.get<std::string>(), r))
                return std::string(
                           "expected NotReachable, ReachableViaCarrierDataNetwork or "
                           "ReachableViaLocalAreaNetwork, got ") +
                       describe(j);
            Platform::set_reachability(r);
            return std::string();
        });
    reg.global(
        "Platform.sleep_timeout", [] { return Json(Platform::sleep_timeout()); },
        [](const Json& j) {
            if (!j.is_number_integer()) return "expected an integer, got " + describe(j);
            Platform::set_sleep_timeout(j.get<int>());
            return std::string();
        });
    reg.global(
        "Platform.name", [] { return Json(Platform::name()); },
        [](const Json& j) {
            if (!j.is_string()) return "expected a string, got " + describe(j);
            // name() has no field of its own, so writing the setting is what changes it.
            Settings::set("platform", j.get<std::string>());
            return std::string();
        });
    // Scripts can only read this one: the setter refuses each value, and quitting goes through
    // Platform::quit().
    reg.global(
        "Platform.quit_requested", [] { return Json(Platform::quit_requested()); },
        [](const Json&) { return std::string("read-only"); });
}

}  // namespace engine

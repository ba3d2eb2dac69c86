/*
 * Takes a run from its options to a configured process. Default folders come from the environment
 * first and then from fallbacks, and the settings are layered so that later sources win: the
 * game's own file, the extra files, then the key=value overrides. One loader serves both
 * apply_settings, which logs problems and carries on, and option_problems, which collects them as
 * text for the caller. A player's run adds the console, the preference store and the analytics log
 * on top. Type registration stands apart from this and does its work once per process.
 */
#include "app/App.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ads/register_ads.h"
#include "frontend/register_frontend.h"
#include "gameplay/register_gameplay.h"
#include "missions/register_missions.h"
#include "platform/ads_sdk/AdProfile.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Suggest.h"
#include "platform/kits/Kits.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "progress/register_progress.h"
#include "scene/register_scene.h"
#include "selection/register_selection.h"
#include "vehicles/register_vehicles.h"
#include "world/register_world.h"

#ifndef HH_ASSETS_DIR
// Used when the build does not define the folder; the path is then relative to the working
// directory.
#define HH_ASSETS_DIR "assets"
#endif
#ifndef HH_NAVMESH_DIR
#define HH_NAVMESH_DIR ""
#endif

namespace app {

// The first call does the work and later calls return at once. The navigation folder is read
// inside that first call, so changing HERDHAULER_NAVMESH afterwards has no effect here.
void register_all_types() {
    static bool done = false;
    if (done) return;
    done = true;
    navigation::set_shipped_dir(default_navmesh_dir());
    auto& reg = engine::Registry::instance();
    engine::register_engine_types(reg);
    engine::register_platform_globals(reg);
    physics::register_physics_types(reg);
    vehicle_kit::register_driving_types(reg);
    kits::register_kits_types(reg);
    navigation::register_navigation_types(reg);
    register_ads_types(reg);
    register_progress_types(reg);
    register_selection_types(reg);
    register_frontend_types(reg);
    register_vehicles_types(reg);
    register_gameplay_types(reg);
    register_missions_types(reg);
    register_scene_types(reg);
    register_world_types(reg);
}

// An empty variable counts as unset. The second choice depends on the working directory: it is
// taken only when assets/scenes exists there.
std::string default_assets_dir() {
    if (const char* env = std::getenv("HERDHAULER_ASSETS"); env && *env) return env;
    if (std::filesystem::exists("assets/scenes")) return "assets";
    return HH_ASSETS_DIR;
}

// Unlike the assets variable, a variable that is set but empty is returned as it is, because ""
// means no baked meshes.
std::string default_navmesh_dir() {
    if (const char* env = std::getenv("HERDHAULER_NAVMESH"); env) return env;
    return HH_NAVMESH_DIR;
}

// Empty variables are skipped. With neither variable usable, the data goes to a folder under the
// working directory.
std::string default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/herdhauler";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/herdhauler";
    return ".herdhauler";
}

namespace {

// Reads the game's own settings, then each --settings file over them; `report` gets one line per
// file that gives none, with the reader's reason. A game without its own settings file runs on
// the built-in values.
template <class Report>
void load_settings_files(const Options& options, Report report) {
    std::string error;
    const std::string own = options.assets_dir + "/settings.json";
    // The loader's message is compared word for word, so a missing settings.json stays silent only
    // while that text is unchanged. A missing --settings file is reported.
    if (!engine::Settings::load_file(own, error) && error != "no such file") report(own + ": " + error);
    for (const std::string& file : options.settings_files)
        if (!engine::Settings::load_file(file, error)) report("--settings: " + file + ": " + error);
}

}  // namespace

// A malformed override is logged and skipped, and the rest still apply. The split is at the first
// '=', so "a=b=c" sets a to "b=c", and "a=" sets a to the empty text.
void apply_settings(const Options& options) {
    load_settings_files(options, [](const std::string& line) { engine::log_error(line); });
    for (const std::string& kv : options.settings) {
        const auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            engine::log_error("--set: expected key=value, got " + engine::quote_text(kv));
            continue;
        }
        engine::Settings::set(kv.substr(0, eq), kv.substr(eq + 1));
    }
}

// Follows the same steps as apply_settings but checks the overrides without setting them. Key
// names are checked here only; apply_settings hands an unknown key on.
std::string option_problems(const Options& options) {
    std::string problems;
    // Puts a line break between problems and none at the end, so an empty result means no problem.
    auto add = [&problems](const std::string& p) { problems += (problems.empty() ? "" : "\n") + p; };
    load_settings_files(options, add);
    const std::vector<std::string> known = engine::Settings::known_keys();
    for (const std::string& kv : options.settings) {
        const auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            add("--set: expected key=value, got " + engine::quote_text(kv));
            continue;
        }
        const std::string key = kv.substr(0, eq);
        if (std::find(known.begin(), known.end(), key) == known.end())
            add("--set: unknown setting " + engine::quote_text(key) + engine::did_you_mean(key, known));
    }
    // Read only: the networks start nothing here (scripts run in processes forked after this).
    std::string error;
    if (!platform::ads::read_ad_profile(options.assets_dir, options.ads_profile, error))
        add("--ads: profile " + engine::quote_text(options.ads_profile) + ": " + error);
    return problems;
}

// The console is set up before the settings are applied, so errors logged while reading them
// already follow the quiet option.
void start_player_services(const Options& options) {
    engine::Console::instance().set_echo(!options.quiet);
    engine::Console::instance().set_capacity(10000);
    apply_settings(options);
    const std::string prefs =
        options.prefs_path.empty() ? options.data_dir + "/prefs.db" : options.prefs_path;
    engine::Prefs::use(std::make_unique<engine::PrefsStore>(prefs));
    platform::Analytics::set_sink(
        std::make_unique<platform::FileAnalyticsSink>(options.data_dir + "/analytics.jsonl"));
}

}  // namespace app

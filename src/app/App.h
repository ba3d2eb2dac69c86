#pragma once
// Start-up shared by every way of running the game: options, type registration, services.

#include <string>
#include <vector>

namespace app {

struct Options {
    std::string assets_dir;  // default: the build's assets folder, or $HERDHAULER_ASSETS
    std::string data_dir;    // default: $XDG_DATA_HOME/herdhauler (or ~/.local/share/herdhauler)
    std::string prefs_path;  // default: <data_dir>/prefs.db; "" in scripts (in memory)
    std::string ads_profile = "fill";
    std::vector<std::string> settings;        // "key=value" overrides
    std::vector<std::string> settings_files;  // JSON files of settings read over settings.json
    bool quiet = false;
    bool headless = true;
};

// Registers every engine and game type once (idempotent), and points the navigation at the
// meshes baked with the game (`default_navmesh_dir`).
void register_all_types();
std::string default_assets_dir();
// The navigation meshes of the game's scenes, baked by `herdhauler bake-navmesh` when the game is
// built: $HERDHAULER_NAVMESH ("" for none), else the build's own folder.
std::string default_navmesh_dir();
std::string default_data_dir();
// Loads <assets>/settings.json, then the settings files, then the overrides.
void apply_settings(const Options& options);
// What is wrong with the options' values, one line each ("" when nothing): a --set without "=",
// an unknown setting, an unreadable --settings file, an --ads profile that does not load.
std::string option_problems(const Options& options);
// Services of a player's run: settings, the preference store file and the analytics log in the
// data directory (<data>/prefs.db, <data>/analytics.jsonl), console lines printed.
// Scripts use none of these files: they start with an in-memory store and sink.
void start_player_services(const Options& options);

}  // namespace app

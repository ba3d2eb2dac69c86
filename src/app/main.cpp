// herdhauler: the game and its headless tools.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/AdsSetup.h"
#include "app/App.h"
#include "app/Autoplay.h"
#include "app/ScriptRunner.h"
#include "app/VehicleCommands.h"
#include "app/WindowRun.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Suggest.h"
#include "platform/engine/UiLayout.h"
#include "platform/web/UrlOpener.h"

namespace {

const char* kHelp = R"(usage: herdhauler [OPTIONS] [COMMAND ARGS...]

With no command, opens the game's window and plays from the splash screen.

commands:
  shot OUT.png       draw a frame offscreen (no display needed) and write it as a PNG
  script FILE...     run scenario scripts headless; prints failures and "N passed, N failed"
  autoplay           the built-in player plays levels from the splash screen on, one line per
                     level and "N passed, N failed"; options below (default: career level 1)
  check FILE...      validate scene and prefab files; exits non-zero on any problem
  list types         the component types scene files may use
  list fields TYPE   the fields and methods of a component type
  list scenes        the scenes of the assets folder
  list globals       the process-wide values scripts may read and set
  help               this text

options:
  --assets DIR       game assets (default: the bundled assets folder)
  --data DIR         where the preference store and analytics log live
                     (default: $XDG_DATA_HOME/herdhauler)
  --ads PROFILE      simulated ad network profile from assets/ads (default: fill)
  --set KEY=VALUE    override a setting of assets/settings.json
  --settings FILE    read settings from FILE (JSON) over assets/settings.json
  --quiet            do not print console lines
  --fullscreen       window: cover the screen
  --size WxH         window or shot size in pixels (default 1280x720)
  --safe-area L,T,R,B  window or shot: pixels at the left, top, right and bottom edges that a
                     phone's cut-outs take; the controls keep clear of them (default none)
  --fixed-step       window: every frame advances 1/60 s of game time (tests)
  --until-scene NAME window: quit once scene NAME has been drawn (tests)
  --script FILE      shot: run this scenario script first, then draw its final state
  --frames N         shot: draw N frames at 1/60 s before taking the picture (default 1)
  --fps              shot: print how many frames a second were drawn
  --stats            window, shot and autoplay --shots: print what a frame asks of the GPU (draw
                     calls, triangles, state changes, GPU memory, overdraw); the window once a second
  --quality N        start at quality level N (0..5; the settings screen may change it)

autoplay options:
  --mode M           play mode M (1 career, 2 free, 3, 4, 5 ship, 6 story): every level it offers
  --level L          play level L of the mode (1-based; earlier levels first while it is locked)
  --all              every level of every mode the selection screen offers
  --seed S           random numbers from seed S (default 1)
  --shots DIR        write a PNG at each step of a level (needs an offscreen GL context)
  --window           watch it play in a window
  --progress         print a line at each step of a level
  --trace            also a line every game second: where the player is and where it heads
  --time-limit S     game seconds before a level counts as timed out (default 900)
  --record FILE      write every frame's input and taps, and the state it ends in
  --replay FILE      play a recording back; fails unless it ends in the recorded state
  --expect FILE      only the levels FILE lists ("MODE LEVEL" lines) must pass; others are reported
)";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "herdhauler: %s\n(see herdhauler --help)\n", message.c_str());
    return 2;
}

// Each script file runs in a process of its own, as a fresh run of the game would start.
int run_scripts(const app::Options& options, const std::vector<std::string>& files) {
    int passed = 0, failed = 0;
    std::vector<std::string> stops;
    for (const std::string& file : files) {
        int fds[2];
        if (pipe(fds) != 0) return usage_error("cannot create a pipe");
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            engine::Console::instance().set_echo(!options.quiet);
            app::register_all_types();
            app::apply_settings(options);
            app::start_ad_networks(options, true);
            app::add_vehicle_script_commands();
            platform::Analytics::set_sink(std::make_unique<platform::MemoryAnalyticsSink>());
            // Scripts open no browser; the console line "open_url: ADDRESS" is what they check.
            platform::set_url_launcher([](const std::string&) { return true; });
            const app::ScriptResult r = app::run_script_file(file, options.assets_dir);
            engine::Prefs::use(nullptr);
            std::fflush(stdout);
            int counts[3] = {r.passed, r.failed, r.aborted ? 1 : 0};
            (void)!write(fds[1], counts, sizeof counts);
            (void)!write(fds[1], r.stop.data(), r.stop.size());
            _exit(0);
        }
        close(fds[1]);
        int counts[3] = {0, 0, 1};
        const bool got = read(fds[0], counts, sizeof counts) == static_cast<ssize_t>(sizeof counts);
        std::string stop;
        char buf[512];
        for (ssize_t n; got && (n = read(fds[0], buf, sizeof buf)) > 0;)
            stop.append(buf, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!got) {
            stop = file + ":0: the script's process ended abnormally (status " + std::to_string(status) + ")";
            std::printf("%s\n", stop.c_str());
            counts[2] = 1;
        }
        passed += counts[0];
        failed += counts[1];
        if (counts[2]) stops.push_back(stop.empty() ? file + ": stopped" : stop);
    }
    // A stopped script counts as one more failure; the line says where and why it stopped.
    std::string closing =
        std::to_string(passed) + " passed, " + std::to_string(failed + stops.size()) + " failed";
    for (std::size_t i = 0; i < stops.size(); ++i) closing += (i == 0 ? " (stopped at " : "; ") + stops[i];
    if (!stops.empty()) closing += ")";
    std::printf("%s\n", closing.c_str());
    return failed == 0 && stops.empty() ? 0 : 1;
}

int run_check(const app::Options& options, const std::vector<std::string>& files) {
    app::register_all_types();
    engine::Engine engine(options.assets_dir);
    int problems = 0;
    for (const std::string& file : files) {
        const auto errors = engine::check_scene_file(engine, file);
        for (const std::string& e : errors) std::printf("%s\n", e.c_str());
        if (errors.empty()) std::printf("%s: ok\n", file.c_str());
        problems += static_cast<int>(errors.size());
    }
    return problems == 0 ? 0 : 1;
}

int run_list(const app::Options& options, const std::vector<std::string>& what) {
    app::register_all_types();
    const auto& reg = engine::Registry::instance();
    const std::string kind = what.empty() ? "" : what[0];
    auto print_all = [](const std::vector<std::string>& names) {
        for (const std::string& n : names) std::printf("%s\n", n.c_str());
        return 0;
    };
    if (kind == "types" && what.size() == 1) return print_all(reg.type_names());
    if (kind == "scenes" && what.size() == 1) return print_all(engine::scene_names(options.assets_dir));
    if (kind == "globals" && what.size() == 1) return print_all(reg.global_names());
    if (kind == "fields" && what.size() == 2) {
        const engine::TypeInfo* type = reg.type(what[1]);
        if (!type)
            return usage_error("unknown type \"" + what[1] + "\"" +
                               engine::did_you_mean(what[1], reg.type_names()));
        for (const engine::TypeInfo* t = type; t; t = t->base) {
            for (const engine::FieldInfo& f : t->fields)
                std::printf("%s%s\n", f.name.c_str(),
                            f.kind == engine::FieldKind::SceneName ? " (scene name)" : "");
            for (const engine::MethodInfo& m : t->methods) std::printf("%s()\n", m.name.c_str());
        }
        return 0;
    }
    return usage_error("usage: list types | list fields TYPE | list scenes | list globals");
}

// A subcommand and its words: `help`, `script`, `shot`, `list`, `autoplay`, `check`.
int run_command(const app::Options& options, const app::WindowRunOptions& window,
                const app::AutoplayOptions& autoplay, const std::vector<std::string>& args) {
    if (args[0] == "help") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (const std::string problems = app::option_problems(options); !problems.empty())
        return usage_error(problems);
    const std::string command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "script") {
        if (rest.empty()) return usage_error("script needs at least one FILE");
        return run_scripts(options, rest);
    }
    if (command == "shot") {
        if (rest.size() != 1) return usage_error("shot needs one OUT.png");
        app::add_vehicle_script_commands();  // a shot's script may drive and walk
        return app::run_shot(options, window, rest[0]);
    }
    if (command == "list") return run_list(options, rest);
    if (command == "autoplay") {
        if (!rest.empty()) return usage_error("autoplay takes options only, got \"" + rest[0] + "\"");
        return app::run_autoplay(options, window, autoplay);
    }
    if (command == "check") {
        if (rest.empty()) return usage_error("check needs at least one FILE");
        return run_check(options, rest);
    }
    return usage_error(
        "unknown command \"" + command + "\"" +
        engine::did_you_mean(command, {"shot", "script", "check", "list", "autoplay", "help"}));
}

}  // namespace

int main(int argc, char** argv) {
    app::WindowRunOptions window;
    app::Options options;
    app::AutoplayOptions autoplay;
    options.assets_dir = app::default_assets_dir();
    options.data_dir = app::default_data_dir();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--assets" || a == "--data" || a == "--ads" || a == "--set" || a == "--settings") {
            const char* v = value();
            if (!v) return usage_error(a + " needs a value");
            if (a == "--assets") options.assets_dir = v;
            if (a == "--data") options.data_dir = v;
            if (a == "--ads") options.ads_profile = v;
            if (a == "--set") options.settings.push_back(v);
            if (a == "--settings") options.settings_files.push_back(v);
        } else if (a == "--quiet") {
            options.quiet = true;
        } else if (a == "--fullscreen" || a == "--fixed-step" || a == "--fps" || a == "--stats") {
            if (a == "--fullscreen") window.fullscreen = true;
            if (a == "--fixed-step") window.fixed_step = true;
            if (a == "--fps") window.fps = true;
            if (a == "--stats") window.stats = true;
        } else if (a == "--size" || a == "--until-scene" || a == "--script" || a == "--frames" ||
                   a == "--quality" || a == "--safe-area") {
            const char* v = value();
            if (!v) return usage_error(a + " needs a value");
            if (a == "--safe-area") {
                engine::SafeInsets in;
                char end = 0;
                if (std::sscanf(v, "%f,%f,%f,%f%c", &in.left, &in.top, &in.right, &in.bottom, &end) != 4 ||
                    in.left < 0 || in.top < 0 || in.right < 0 || in.bottom < 0)
                    return usage_error("--safe-area needs four pixel counts L,T,R,B, got \"" +
                                       std::string(v) + "\"");
                engine::UiLayout::set_safe_insets(in);
            }
            if (a == "--size" && !app::parse_size(v, window.width, window.height))
                return usage_error("--size needs WxH, got \"" + std::string(v) + "\"");
            if (a == "--until-scene") window.until_scene = v;
            if (a == "--script") window.script = v;
            if (a == "--frames" && (std::sscanf(v, "%d", &window.frames) != 1 || window.frames < 1))
                return usage_error("--frames needs a positive number");
            if (a == "--quality" &&
                (std::sscanf(v, "%d", &window.quality) != 1 || window.quality < 0 || window.quality > 5))
                return usage_error("--quality needs a level from 0 to 5");
        } else if (a.rfind("--", 0) == 0) {
            bool matched = false;
            const std::string error = app::parse_autoplay_option(argc, argv, i, autoplay, matched);
            if (!error.empty()) return usage_error(error);
            if (!matched) return usage_error("unknown option " + a);
        } else {
            args.push_back(a);
        }
    }
    if (args.empty()) {
        if (const std::string problems = app::option_problems(options); !problems.empty())
            return usage_error(problems);
        return app::run_window(options, window);
    }
    return run_command(options, window, autoplay, args);
}

/*
 * Defines the program's command table and the work behind its script, check and list commands.
 * Each option writes into one shared Invocation while the line is parsed; the command chosen
 * afterwards reads its options from there. Scripts run one after another in forked children that
 * report their counts and stop reason back through a pipe, while check and list work in this
 * process. The exit status is 0 for success, 1 when a script or a checked file has problems, and 2
 * for a usage error or a pipe that can't be made.
 */
#include "app/Commands.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AdsSetup.h"
#include "app/ScriptRunner.h"
#include "app/VehicleCommands.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Suggest.h"
#include "platform/engine/UiLayout.h"
#include "platform/web/UrlOpener.h"

namespace app {

namespace {

// Each script file runs in a process of its own, as a fresh run of the game would start.
int run_scripts(const Options& options, const std::vector<std::string>& files) {
    int passed = 0, failed = 0;
    std::vector<std::string> stops;
    // Registration, settings and the other setup happen only in the child, so whatever a script
    // changes in memory is gone when its process ends and the next file starts from the parent's
    // untouched state.
    for (const std::string& file : files) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::fprintf(stderr, "herdhauler: cannot create a pipe\n");
            return 2;
        }
        // fork() copies stdout's buffer too. Text still waiting in it would be printed twice, once
        // by the child's own flush and once by the parent.
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            // The child only writes, so it gives up the reading end.
            close(fds[0]);
            engine::Console::instance().set_echo(!options.quiet);
            register_all_types();
            apply_settings(options);
            start_ad_networks(options, true);
            add_vehicle_script_commands();
            platform::Analytics::set_sink(std::make_unique<platform::MemoryAnalyticsSink>());
            // Scripts open no browser; the console line "open_url: ADDRESS" is what they check.
            platform::set_url_launcher([](const std::string&) { return true; });
            const ScriptResult r = run_script_file(file, options.assets_dir);
            engine::Prefs::use(nullptr);
            // _exit() does not flush stdio, so without this the script's last output would be lost
            // whenever stdout is buffered, as it is when sent to a file.
            std::fflush(stdout);
            // The message to the parent is three ints (passed, failed, stopped) followed by the
            // stop text. The text needs no length because the end of the pipe marks its end. Both
            // sides are the same program, so the raw layout of the ints agrees.
            int counts[3] = {r.passed, r.failed, r.aborted ? 1 : 0};
            (void)!write(fds[1], counts, sizeof counts);
            (void)!write(fds[1], r.stop.data(), r.stop.size());
            // Leaves without running the exit handlers and static destructors inherited from the
            // parent, and without returning into the parent's loop over the files.
            _exit(0);
        }
        // The parent must drop its copy of the writing end: a pipe reports its end only when no
        // writer is left, so the reading loop below would otherwise wait forever.
        close(fds[1]);
        int counts[3] = {0, 0, 1};
        // Waits until the child writes its counts or ends. A child that crashes first closes the
        // pipe with nothing in it, so read() gives 0 and `got` is false.
        const bool got = read(fds[0], counts, sizeof counts) == static_cast<ssize_t>(sizeof counts);
        std::string stop;
        char buf[512];
        // Reads in pieces of up to 512 bytes until the child closes its end. Skipped when the
        // counts never came, as there is no stop text to expect.
        for (ssize_t n; got && (n = read(fds[0], buf, sizeof buf)) > 0;)
            stop.append(buf, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        // Comes after the pipe has been drained: a child with a stop text larger than the pipe
        // holds would block in write() and never end if the parent waited for it first.
        waitpid(pid, &status, 0);
        if (!got) {
            stop = file + ":0: the script's process ended abnormally (status " + std::to_string(status) + ")";
            std::printf("%s\n", stop.c_str());
            counts[2] = 1;
        }
        passed += counts[0];
        failed += counts[1];
        // A stopped script always leaves an entry, even with no reason given, since the number of
        // entries is added to the failures.
        if (counts[2]) stops.push_back(stop.empty() ? file + ": stopped" : stop);
    }
    // A stopped script counts as one more failure; the line says where and why it stopped.
    std::string closing =
        std::to_string(passed) + " passed, " + std::to_string(failed + stops.size()) + " failed";
    // With 10 passed, 2 failed and one stop the line reads "10 passed, 3 failed (stopped at ...)";
    // further stops follow after semicolons.
    for (std::size_t i = 0; i < stops.size(); ++i) closing += (i == 0 ? " (stopped at " : "; ") + stops[i];
    if (!stops.empty()) closing += ")";
    std::printf("%s\n", closing.c_str());
    return failed == 0 && stops.empty() ? 0 : 1;
}

// One engine serves all the files. A file with problems does not end the run: every message is
// printed, and the total over all files decides the status.
int run_check(const Options& options, const std::vector<std::string>& files) {
    register_all_types();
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

// Each kind is matched together with its exact number of words, so a missing or surplus word, as
// in `list types x`, falls through to the usage error at the end.
int run_list(const Options& options, const std::vector<std::string>& what, const CommandLine& cli) {
    register_all_types();
    const auto& reg = engine::Registry::instance();
    const std::string kind = what.empty() ? "" : what[0];
    // Returns 0 so that a listing can be returned directly as the command's exit status.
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
            return cli.usage_error("unknown type \"" + what[1] + "\"" +
                                   engine::did_you_mean(what[1], reg.type_names()));
        // Walks from the type up through its bases, so its own members come first and inherited
        // ones follow. The "()" after a method tells it from a field.
        for (const engine::TypeInfo* t = type; t; t = t->base) {
            for (const engine::FieldInfo& f : t->fields)
                std::printf("%s%s\n", f.name.c_str(),
                            f.kind == engine::FieldKind::SceneName ? " (scene name)" : "");
            for (const engine::MethodInfo& m : t->methods) std::printf("%s()\n", m.name.c_str());
        }
        return 0;
    }
    return cli.usage_error("usage: list types | list fields TYPE | list scenes | list globals");
}

// Takes effect at once in the engine's layout state instead of being stored in the Invocation, so
// `in` here is a local set of insets.
std::string set_safe_area(const char* v) {
    engine::SafeInsets in;
    char end = 0;
    // The trailing %c catches leftovers: "0,44,0,34" converts 4 items and passes, while
    // "0,44,0,34px" converts a fifth and is refused, as is a list of only three numbers.
    if (std::sscanf(v, "%f,%f,%f,%f%c", &in.left, &in.top, &in.right, &in.bottom, &end) != 4 || in.left < 0 ||
        in.top < 0 || in.right < 0 || in.bottom < 0)
        return "--safe-area needs four pixel counts L,T,R,B, got \"" + std::string(v) + "\"";
    engine::UiLayout::set_safe_insets(in);
    return "";
}

// The rows hold references into `in`, which must outlive the command line made from them.
OptionGroup general_options(Invocation& in) {
    Options& o = in.options;
    WindowRunOptions& w = in.window;
    // These lists only choose whose help shows a row. No command in this table is called "window",
    // so rows tagged with it alone appear in the full help, and `help window` prints that full
    // text.
    const std::vector<std::string> all, window = {"window"}, shot = {"shot"},
                                        window_shot = {"window", "shot"};
    return {"options",
            {text_option("--assets", "DIR", "game assets (default: the bundled assets folder)", all,
                         o.assets_dir),
             text_option(
                 "--data", "DIR",
                 "where the preference store and analytics log live\n(default: $XDG_DATA_HOME/herdhauler)",
                 all, o.data_dir),
             text_option("--ads", "PROFILE", "simulated ad network profile from assets/ads (default: fill)",
                         all, o.ads_profile),
             list_option("--set", "KEY=VALUE", "override a setting of assets/settings.json", all, o.settings),
             list_option("--settings", "FILE", "read settings from FILE (JSON) over assets/settings.json",
                         all, o.settings_files),
             flag_option("--quiet", "do not print console lines", all, o.quiet),
             flag_option("--fullscreen", "window: cover the screen", window, w.fullscreen),
             {"--size", "WxH", "window or shot size in pixels (default 1280x720)", window_shot,
              [&w](const char* v) {
                  return parse_size(v, w.width, w.height)
                             ? ""
                             : "--size needs WxH, got \"" + std::string(v) + "\"";
              }},
             {"--safe-area", "L,T,R,B",
              "window or shot: pixels at the left, top, right and bottom edges that a\n"
              "phone's cut-outs take; the controls keep clear of them (default none)",
              window_shot, set_safe_area},
             flag_option("--fixed-step", "window: every frame advances 1/60 s of game time (tests)", window,
                         w.fixed_step),
             text_option("--until-scene", "NAME", "window: quit once scene NAME has been drawn (tests)",
                         window, w.until_scene),
             text_option("--script", "FILE",
                         "shot: run this scenario script first, then draw its final state", shot, w.script),
             {"--frames", "N", "shot: draw N frames at 1/60 s before taking the picture (default 1)", shot,
              [&w](const char* v) {
                  // sscanf writes the number before the range is tested, so a refused 0 stays in
                  // `w.frames`; the error returned stops parsing, and no command runs with it.
                  const bool ok = std::sscanf(v, "%d", &w.frames) == 1 && w.frames >= 1;
                  return ok ? "" : "--frames needs a positive number";
              }},
             flag_option("--fps", "shot: print how many frames a second were drawn", shot, w.fps),
             flag_option("--stats",
                         "window, shot and autoplay --shots: print what a frame asks of the GPU (draw\n"
                         "calls, triangles, state changes, GPU memory, overdraw); the window once a second",
                         {"window", "shot", "autoplay"}, w.stats),
             {"--quality", "N", "start at quality level N (0..5; the settings screen may change it)", all,
              [&w](const char* v) {
                  // Unlike the frame count, 0 is valid here: it is the lowest of the six levels.
                  const bool ok = std::sscanf(v, "%d", &w.quality) == 1 && w.quality >= 0 && w.quality <= 5;
                  return ok ? "" : "--quality needs a level from 0 to 5";
              }}}};
}

}  // namespace

// The commands, the check and the default all keep a reference to `in`, so it must live until
// run() has returned. They read it only when called, by which time parsing has filled it in; the
// order in which rows are added here is the order in which help lists them.
CommandLine herdhauler_command_line(Invocation& in) {
    CommandLine cli("herdhauler",
                    "With no command, opens the game's window and plays from the splash screen.");
    cli.add(Command{"shot",
                    {{"OUT.png", "draw a frame offscreen (no display needed) and write it as a PNG"}},
                    [&in](const std::vector<std::string>& args, const CommandLine& cli) {
                        // This `cli` is the one passed in by run(), not the local being built,
                        // which no longer exists under that name once this function has returned.
                        if (args.size() != 1) return cli.usage_error("shot needs one OUT.png");
                        add_vehicle_script_commands();  // a shot's script may drive and walk
                        return run_shot(in.options, in.window, args[0]);
                    }});
    cli.add(
        Command{"script",
                {{"FILE...", "run scenario scripts headless; prints failures and \"N passed, N failed\""}},
                [&in](const std::vector<std::string>& args, const CommandLine& cli) {
                    // An empty list would otherwise count as a success with "0 passed, 0 failed".
                    if (args.empty()) return cli.usage_error("script needs at least one FILE");
                    return run_scripts(in.options, args);
                }});
    cli.add(Command{"autoplay",
                    {{"",
                      "the built-in player plays levels from the splash screen on, one line per\nlevel and "
                      "\"N passed, N failed\"; options below (default: career level 1)"}},
                    [&in](const std::vector<std::string>& args, const CommandLine& cli) {
                        // Mode and level are options, so a stray word, as in `autoplay 3`, is
                        // refused instead of quietly playing the default level.
                        if (!args.empty())
                            return cli.usage_error("autoplay takes options only, got \"" + args[0] + "\"");
                        return run_autoplay(in.options, in.window, in.autoplay);
                    }});
    cli.add(Command{"check",
                    {{"FILE...", "validate scene and prefab files; exits non-zero on any problem"}},
                    [&in](const std::vector<std::string>& args, const CommandLine& cli) {
                        if (args.empty()) return cli.usage_error("check needs at least one FILE");
                        return run_check(in.options, args);
                    }});
    cli.add(Command{"list",
                    {{"types", "the component types scene files may use"},
                     {"fields TYPE", "the fields and methods of a component type"},
                     {"scenes", "the scenes of the assets folder"},
                     {"globals", "the process-wide values scripts may read and set"}},
                    [&in](const std::vector<std::string>& args, const CommandLine& cli) {
                        return run_list(in.options, args, cli);
                    }});
    cli.add(general_options(in));
    cli.add(autoplay_options(in.autoplay));
    // Runs after all options are read, so it judges their final values whatever order they came
    // in, and before a window is opened or a command starts.
    cli.set_check([&in] { return option_problems(in.options); });
    cli.set_default([&in] { return run_window(in.options, in.window); });
    return cli;
}

}  // namespace app

/*
 * Plays the game in a window, or draws frames offscreen and saves the last one as a picture. Both
 * ways register the types first and then build a Screen through open_screen. run_window owns its
 * engine and ticks it once per pass of its loop. run_shot leaves the engine to the script runner
 * and does its drawing in a finish hook, after the script's last line. Engines and the input hub
 * get plain pointers to the renderer, sound and devices, so these are taken out again before they
 * are destroyed.
 */
#include "app/WindowRun.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/AdsSetup.h"
#include "app/ScriptRunner.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Rendering.h"
#include "platform/kits/Kits.h"
#include "platform/render/AudioOutput.h"
#include "platform/render/DeviceInput.h"
#include "platform/render/GlStats.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/vehicle_kit/VehicleInput.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The window, its renderer and the first frame's report.
struct Screen {
    // Declared before the renderer so that it outlives it: members are destroyed in reverse order.
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::Renderer> renderer;
};

// The quality level a run starts at when none is asked for, on a software rasterizer: Low.
constexpr int kSoftwareQuality = 1;

// On failure the reason goes to stderr and `s` may be half filled, with a window but a renderer
// that is not ready; callers must give up at once.
bool open_screen(const Options& options, const WindowRunOptions& w, bool offscreen, Screen& s) {
    render::WindowOptions wo;
    wo.width = w.width;
    wo.height = w.height;
    wo.fullscreen = w.fullscreen;
    wo.offscreen = offscreen;
    // Fixed steps do not follow the clock, so there is no need to wait for the display.
    wo.vsync = !w.fixed_step;
    std::string error;
    s.window = render::Window::open(wo, error);
    if (!s.window) {
        std::fprintf(stderr, "herdhauler: %s\n", error.c_str());
        return false;
    }
    s.renderer = std::make_unique<render::Renderer>(options.assets_dir);
    if (!s.renderer->init(error)) {
        std::fprintf(stderr, "herdhauler: %s\n", error.c_str());
        return false;
    }
    // Takes the size the window really has, which may differ from the one asked for.
    s.renderer->set_size(s.window->width(), s.window->height());
    if (w.stats) render::gl_stats::enable();
    // An explicit level wins, 0 included, even on a software rasterizer; only a negative one
    // leaves the choice to the code below.
    if (w.quality >= 0) {
        engine::QualitySettings::set_level(w.quality);
    } else if (s.renderer->world().software()) {
        engine::QualitySettings::set_level(kSoftwareQuality);
        engine::log_info("window: the quality level starts at " +
                         std::string(engine::QualitySettings::current().name) + " on a software rasterizer");
    }
    return true;
}

}  // namespace

bool parse_size(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The fourth conversion is there to catch trailing text: "1280x720" fills three fields and
    // passes, "1280x720p" fills four and "1280x" two, and both are refused. The outputs are
    // written only after every test.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w <= 0 ||
        h <= 0 || w > 16384 || h > 16384)
        return false;
    width = w;
    height = h;
    return true;
}

int run_window(const Options& options, const WindowRunOptions& w) {
    register_all_types();
    start_player_services(options);
    // The window stands for a phone: Escape is its back key, and the menu asks before quitting.
    if (!engine::Settings::has("platform")) engine::Settings::set("platform", "Android");
    start_ad_networks(options, false);
    Screen screen;
    if (!open_screen(options, w, false, screen)) return 1;
    // The sound device opens once the first frame is up: looking for one can take a tenth of a
    // second, and until then sources play on silently.
    render::AudioOutput audio(options.assets_dir);
    render::DeviceInput devices;
    auto& hub = vehicle_kit::InputHub::instance();
    hub.set_headless(false);
    hub.add_source(&devices);
    // Declared after the screen, the sound and the devices, so it is destroyed before them.
    engine::Engine engine(options.assets_dir);
    engine.add_system(screen.renderer.get());
    engine.add_system(&audio);
    engine.add_system(&kits::BackKeyInput::instance());
    engine.load_scene("Splash");
    auto last = Clock::now(), last_stats = last;
    bool first = true;
    std::string drawn_scene;
    const int code = 0;
    while (screen.window->pump(&screen.renderer->ui())) {
        if (screen.window->minimized()) {
            // Minimised: the game and its sound wait; the clock restarts on the way back.
            audio.suspend(true);
            screen.window->wait_events(100);
            last = Clock::now();
            continue;
        }
        audio.suspend(false);
        const auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (w.fixed_step) dt = 1.0 / 60;
        // A long stall slows the game instead of making one huge step: after 2 s without a frame
        // the game advances 0.25 s.
        dt = std::min(dt, 0.25);
        // Read again each frame, before the tick, so a resized window is drawn at its new size.
        screen.renderer->set_size(screen.window->width(), screen.window->height());
        engine.tick(dt);
        screen.window->swap();
        if (w.stats && Clock::now() - last_stats >= std::chrono::seconds(1)) {
            last_stats = Clock::now();
            std::printf("stats: %s: %s\n", engine.scene_name().c_str(),
                        render::gl_stats::describe(screen.renderer->gpu_stats()).c_str());
        }
        // The time counts from `started`, which by default is set when the options are created, so
        // it includes the set-up above.
        if (first) {
            engine::log_info("window: first frame drawn " +
                             std::to_string(static_cast<int>(ms_since(w.started))) + " ms after start");
            first = false;
            audio.open();
        }
        // The name is read after the tick and the swap, so a run that waits for a scene ends only
        // once a frame of it has been shown. drawn_scene starts empty, so the first scene is
        // logged too.
        if (engine.scene_name() != drawn_scene) {
            drawn_scene = engine.scene_name();
            engine::log_info("window: scene " + drawn_scene + " drawn");
            if (!w.until_scene.empty() && drawn_scene == w.until_scene) break;
        }
        if (engine::Platform::quit_requested()) break;
    }
    // The hub is shared and outlives this function, while the devices are local. The loop is left
    // by `break`, never by `return`, so this clean-up runs however the game ends.
    hub.remove_source(&devices);
    engine.remove_system(&kits::BackKeyInput::instance());
    engine.remove_system(&audio);
    engine.remove_system(screen.renderer.get());
    return code;
}

int run_shot(const Options& options, const WindowRunOptions& shot, const std::string& out) {
    register_all_types();
    engine::Console::instance().set_echo(!options.quiet);
    apply_settings(options);
    start_ad_networks(options, true);
    platform::Analytics::set_sink(std::make_unique<platform::MemoryAnalyticsSink>());
    Screen screen;
    if (!open_screen(options, shot, true, screen)) return 1;
    int code = 0;
    // Holds the screen, the output path and `code` by reference, so it is meant to run within
    // run_script_file below, while they exist.
    auto draw_and_save = [&](engine::Engine& engine) {
        engine.add_system(screen.renderer.get());
        const auto t0 = Clock::now();
        // Zero or a negative count still draws one frame, so there is a picture to save.
        const int frames = std::max(1, shot.frames);
        for (int i = 0; i < frames; ++i) {
            engine.tick(1.0 / 60);
            screen.window->finish(false);
            if (i == 0) {
                screen.window->finish(true);
                engine::log_info("shot: first frame drawn " +
                                 std::to_string(static_cast<int>(ms_since(shot.started))) +
                                 " ms after start");
            }
        }
        screen.window->finish(true);
        // Taken after the last finish, and t0 only when the hook starts, so the script's own
        // running time is left out. 30 frames in 500 ms print as 30 * 1000 / 500 = 60 frames a
        // second.
        const double ms = ms_since(t0);
        // The engine belongs to the script runner and the renderer to this function, so the two
        // are parted before the hook returns.
        engine.remove_system(screen.renderer.get());
        if (shot.fps)
            std::printf("shot: %d frames of %s at %dx%d in %.1f ms: %.1f frames a second\n", frames,
                        engine.scene_name().c_str(), screen.window->width(), screen.window->height(), ms,
                        frames * 1000.0 / ms);
        if (shot.stats)
            std::printf("stats: %s at %dx%d: %s\n", engine.scene_name().c_str(), screen.window->width(),
                        screen.window->height(),
                        render::gl_stats::describe(screen.renderer->gpu_stats()).c_str());
        const auto pixels = screen.window->read_pixels();
        if (!render::write_png(out, screen.window->width(), screen.window->height(), pixels)) code = 1;
    };
    // Without a script the picture is of the splash screen, as a fresh run starts; either way
    // the script runner sets up the engine as every headless run has it.
    std::string script = shot.script;
    // The process id keeps runs at the same time from sharing one file.
    const auto splash =
        std::filesystem::temp_directory_path() / ("hh_shot_" + std::to_string(getpid()) + ".hhs");
    if (script.empty()) {
        // The unnamed stream closes at the end of this statement, so the line is written out
        // before the runner opens the file.
        std::ofstream(splash) << "load Splash\n";
        script = splash.string();
    }
    // Must come before run_script_file, which calls the hook.
    add_script_finish_hook("shot", draw_and_save);
    const ScriptResult r = run_script_file(script, options.assets_dir);
    engine::Prefs::use(nullptr);
    // Tests the option, not `script`, which by now holds the temporary path; a script the caller
    // named is never deleted.
    if (shot.script.empty()) std::filesystem::remove(splash);
    // The result is 0 only when the script passed and the picture was written; a failed write has
    // already set `code` in the hook.
    if (r.failed || r.aborted) {
        std::printf("%d passed, %d failed\n", r.passed, r.failed);
        code = 1;
    }
    return code;
}

}  // namespace app

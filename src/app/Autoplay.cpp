#include "app/Autoplay.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/AdsSetup.h"
#include "app/Driver.h"
#include "app/LineFile.h"
#include "app/Recording.h"
#include "app/ScriptRunner.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/ScreenAds.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/physics/Physics.h"
#include "platform/render/AudioOutput.h"
#include "platform/render/GlStats.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/vehicle_kit/VehicleInput.h"
#include "platform/web/UrlOpener.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kFrame = kPlayerFrame;
constexpr double kMenuTimeLimit = 180;  // game seconds from the splash to a level

const char* mode_name(int mode) {
    switch (mode) {
        case 1:
            return "career";
        case 2:
            return "free";
        case 3:
            return "free-3";
        case 4:
            return "mode-4";
        case 5:
            return "ship";
        case 6:
            return "story";
        default:
            return "?";
    }
}

bool parse_int(const char* text, long lo, long hi, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// ---- the state a run ends in ---------------------------------------------------------------------

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    }
    void text(const std::string& s) { bytes(s.data(), s.size() + 1); }
    void number(float f) { bytes(&f, sizeof f); }
};

void hash_bodies(const engine::SceneObject& o, Fnv& h, int& bodies) {
    if (o.get_component<physics::PhysicsBody>()) {
        ++bodies;
        h.text(o.path());
        const engine::Vec3 p = o.position();
        const engine::Quat q = o.rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h.number(f);
    }
    for (const engine::SceneObject* c : o.children()) hash_bodies(*c, h, bodies);
}

// Every physics body's transform in tree order and every stored value.
std::string state_hash(const engine::Engine& engine, int* body_count = nullptr) {
    Fnv h;
    int bodies = 0;
    h.text(engine.scene_name());
    for (const engine::SceneObject* root : engine.roots()) hash_bodies(*root, h, bodies);
    for (const auto& [key, value] : engine::Prefs::store().entries()) {
        h.text(key);
        h.text(value);
    }
    if (body_count) *body_count = bodies;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h.h));
    return out;
}

// ---- recording -----------------------------------------------------------------------------------

// Writes a recording (the format is in Recording.h).
class Recorder {
public:
    bool open(const std::string& path, std::uint32_t seed, int mode, int level, bool level_set) {
        out_.open(path);
        if (!out_) return false;
        out_ << kRecordingHeader << "\nseed " << seed << "\nmode " << mode << "\nlevel " << level << ' '
             << (level_set ? 1 : 0) << '\n';
        return true;
    }
    bool on() const { return out_.is_open(); }
    void tap(const std::string& path) {
        if (on()) out_ << "T " << path << '\n';
    }
    void tap_ad(AdTap what) {
        if (on()) out_ << "A " << (what == AdTap::Close ? "close" : "consent") << '\n';
    }
    void frame(double dt, const vehicle_kit::VehicleInput& v, const vehicle_kit::WalkInput& w) {
        if (on()) out_ << frame_line(dt, v, w) << '\n';
    }
    void end(const std::string& hash) {
        if (on()) out_ << "H " << hash << '\n';
        out_.close();
    }

private:
    std::ofstream out_;
};

// ---- one run of the game ---------------------------------------------------------------------------

// What a run in this process needs around its engine: a temporary progress store, the console's
// error lines, and the screen when pictures or a window are asked for.
class Run {
public:
    Run(const Options& options, const WindowRunOptions& window, const AutoplayOptions& autoplay)
        : options_(options), window_options_(window), autoplay_(autoplay) {}
    ~Run() {
        engine_.reset();
        engine::Prefs::use(nullptr);
        std::error_code ec;
        if (!temp_.empty()) fs::remove_all(temp_, ec);
    }

    bool start(std::string& error);
    engine::Engine& engine() { return *engine_; }
    void tick();
    // Error lines written since the last call.
    std::vector<std::string> new_errors();
    bool has_screen() const { return screen_ != nullptr; }
    bool windowed() const { return autoplay_.window; }
    bool window_open() { return !screen_ || !autoplay_.window || screen_->pump(&renderer_->ui()); }
    void tap(engine::Button& b);
    // A tap on the ads' layers, where the screen shows the part asked for.
    void tap_ad(AdTap what);
    bool shot(const std::string& file);

private:
    const Options& options_;
    const WindowRunOptions& window_options_;
    const AutoplayOptions& autoplay_;
    std::string temp_;
    std::unique_ptr<render::Window> screen_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<render::AudioOutput> audio_;
    std::unique_ptr<engine::Engine> engine_;
    std::size_t console_seen_ = 0;
    std::uint64_t failed_loads_seen_ = 0;
};

bool Run::start(std::string& error) {
    engine::Console::instance().set_echo(false);
    engine::Console::instance().set_capacity(20000);
    apply_settings(options_);
    start_ad_networks(options_, true);
    platform::Analytics::set_sink(std::make_unique<platform::MemoryAnalyticsSink>());
    platform::set_url_launcher([](const std::string&) { return true; });
    engine::Random::seed(autoplay_.seed);
    // A store of its own, never the player's.
    char dir[] = "/tmp/herdhauler-autoplay-XXXXXX";
    if (!mkdtemp(dir)) {
        error = "cannot make a temporary folder for the progress store";
        return false;
    }
    temp_ = dir;
    engine::Prefs::use(std::make_unique<engine::PrefsStore>(temp_ + "/prefs.db"));
    // A full-screen ad stays until the player closes it, and the consent form until it is answered.
    platform::ads::AdNetworks::set_overlay_auto_close(false);
    if (!autoplay_.shots_dir.empty() || autoplay_.window) {
        render::WindowOptions wo;
        wo.width = window_options_.width;
        wo.height = window_options_.height;
        wo.offscreen = !autoplay_.window;
        wo.vsync = autoplay_.window;
        screen_ = render::Window::open(wo, error);
        if (!screen_) return false;
        renderer_ = std::make_unique<render::Renderer>(options_.assets_dir);
        if (!renderer_->init(error)) return false;
        renderer_->set_size(screen_->width(), screen_->height());
        if (window_options_.stats) render::gl_stats::enable();
    }
    engine_ = std::make_unique<engine::Engine>(options_.assets_dir);
    run_script_engine_hooks(*engine_);
    if (autoplay_.window) {
        engine_->add_system(renderer_.get());
        audio_ = std::make_unique<render::AudioOutput>(options_.assets_dir);
        audio_->open();
        engine_->add_system(audio_.get());
    }
    console_seen_ = engine::Console::instance().size();
    engine_->load_scene("Splash");
    return true;
}

void Run::tick() {
    if (autoplay_.window) renderer_->set_size(screen_->width(), screen_->height());
    engine_->tick(kFrame);
    if (autoplay_.window) screen_->swap();
}

std::vector<std::string> Run::new_errors() {
    std::vector<std::string> out;
    if (engine_->failed_scene_loads() != failed_loads_seen_) {
        failed_loads_seen_ = engine_->failed_scene_loads();
        out.push_back("a scene did not load: " + engine_->last_scene_load_failure());
    }
    auto& console = engine::Console::instance();
    const std::size_t size = console.size();
    if (size == console_seen_) return out;
    for (auto& text : console.errors(console_seen_)) out.push_back(std::move(text));
    console_seen_ = size;
    return out;
}

void Run::tap(engine::Button& b) {
    if (autoplay_.window && renderer_) {
        // Through the window's pointer, at the middle of where the button was drawn.
        if (const auto at = renderer_->ui().layout().tap_point(b)) {
            renderer_->ui().pointer_moved(at->first, at->second);
            renderer_->ui().pointer_pressed(at->first, at->second);
            renderer_->ui().pointer_released(at->first, at->second);
        }
        return;
    }
    // Headless: a finger on the screen as it is laid out now.
    const engine::UiLayout layout = platform::ads::screen_layout(*engine_, 1280, 720);
    if (const auto at = layout.tap_point(b)) engine::UiPointer().tap(layout, at->first, at->second);
}

void Run::tap_ad(AdTap what) {
    const auto at = [what](const engine::UiLayout& l) {
        return what == AdTap::Close ? l.ad_close_button() : l.consent_button(true);
    };
    if (autoplay_.window && renderer_) {
        const engine::ScreenRect r = at(renderer_->ui().layout());
        renderer_->ui().pointer_moved(r.centre_x(), r.centre_y());
        renderer_->ui().pointer_pressed(r.centre_x(), r.centre_y());
        renderer_->ui().pointer_released(r.centre_x(), r.centre_y());
        return;
    }
    const engine::UiLayout layout = platform::ads::screen_layout(*engine_, 1280, 720);
    const engine::ScreenRect r = at(layout);
    engine::UiPointer().tap(layout, r.centre_x(), r.centre_y());
}

bool Run::shot(const std::string& file) {
    if (!screen_ || autoplay_.window) return false;
    renderer_->draw(*engine_);
    screen_->finish(true);
    if (window_options_.stats)
        std::printf("stats: %s: %s\n", file.c_str(),
                    render::gl_stats::describe(renderer_->gpu_stats()).c_str());
    return render::write_png(file, screen_->width(), screen_->height(), screen_->read_pixels());
}

std::string slug(const std::string& text) {
    std::string out;
    for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

// What a run in a child process hands back: the totals and each level's outcome.
struct Counts {
    struct Result {
        int mode, level;  // level 0-based
        bool passed;
    };
    int passed = 0, failed = 0;
    int result_count = 0;
    Result results[64] = {};
    void add(int mode, int level, bool ok) {
        ++(ok ? passed : failed);
        if (result_count < 64) results[result_count++] = {mode, level, ok};
    }
};

// Plays one mode from the splash screen, level after level through the completion panel's Next.
Counts play_mode(const Options& options, const WindowRunOptions& window, const AutoplayOptions& autoplay,
                 int mode) {
    Counts counts;
    Run run(options, window, autoplay);
    std::string error;
    const std::string mode_text = "mode " + std::to_string(mode) + " (" + mode_name(mode) + ")";
    if (!run.start(error)) {
        std::printf("%s: cannot start: %s\n", mode_text.c_str(), error.c_str());
        counts.add(mode, 0, false);
        return counts;
    }
    Recorder recorder;
    if (!autoplay.record.empty() &&
        !recorder.open(autoplay.record, autoplay.seed, mode, autoplay.level, autoplay.level_set)) {
        std::printf("autoplay: cannot write the recording %s\n", autoplay.record.c_str());
        counts.add(mode, 0, false);
        return counts;
    }
    if (!autoplay.shots_dir.empty()) fs::create_directories(autoplay.shots_dir);
    // --level L: up to L; --all and --mode alone: every level the selection offers.
    const bool whole_mode = !autoplay.level_set && (autoplay.all || autoplay.mode_set);
    Driver driver({mode, autoplay.level_set ? autoplay.level : whole_mode ? INT_MAX : 0, autoplay.novice});
    driver.set_tapper([&](engine::Button& b) {
        recorder.tap(b.object().path());
        run.tap(b);
    });
    driver.set_ad_tapper([&](AdTap what) {
        recorder.tap_ad(what);
        run.tap_ad(what);
    });
    engine::Engine& engine = run.engine();
    double menu_time = 0;
    int gameplay_frames = 0;
    bool between_levels = false;
    int expected_level = -1;  // the level Next should lead to
    int last_tried = -1;      // the last level started (or expected after Next)
    bool menu_tried = false;  // went back to the menu for the expected level
    bool level_running = false;
    double level_t0 = 0, level_unscaled0 = 0;
    Clock::time_point wall0;
    std::uint64_t steps_seen = 0;
    int shot_index = 0;
    std::vector<std::string> errors;
    auto level_text = [&] { return mode_text + " level " + std::to_string(driver.level() + 1); };
    auto finish_level = [&](const char* outcome, const std::string& why) {
        const double game = engine.time() - level_t0;
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        std::printf("%s: %s  game %.1f s  wall %.2f s  %.0fx%s%s\n", level_text().c_str(), outcome, game,
                    wall, wall > 0 ? game / wall : 0.0, why.empty() ? "" : "  ", why.c_str());
        for (const std::string& e : errors) std::printf("  error line: %s\n", e.c_str());
        if (autoplay.trace && std::strcmp(outcome, "passed") != 0) {
            // What the game said last, to see why.
            const auto lines = engine::Console::instance().lines();
            for (std::size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i)
                std::printf("  console: %s\n", lines[i].text.c_str());
        }
        std::fflush(stdout);
        errors.clear();
        level_running = false;
    };
    while (run.window_open()) {
        driver.step(engine);
        const auto& input = vehicle_kit::driver_input();
        recorder.frame(kFrame, input.vehicle(), input.walk());
        run.tick();
        for (std::string& e : run.new_errors()) errors.push_back(std::move(e));
        if (between_levels) {
            // Completed: the level stays until the driver has tapped Next on its panel.
            if (driver.in_level()) {
                if ((menu_time += kFrame) < kMenuTimeLimit) continue;
                std::printf("%s: the completion panel's Next could not be tapped\n", level_text().c_str());
                counts.add(mode, driver.level() + 1, false);
                break;
            }
            between_levels = false;
            menu_time = 0;
        }
        if (!driver.in_level()) {
            if (autoplay.trace && engine.frame_count() % 60 == 0)
                std::printf("  %s  menus: %s, last tap %s, time scale %g  %s\n", mode_text.c_str(),
                            driver.step_name().c_str(), driver.last_tap().c_str(), engine.time_scale(),
                            driver.trace().c_str());
            menu_time += kFrame;
            // Error lines of the gameplay scene's first frames belong to the level it starts.
            gameplay_frames = engine.scene_name() == "Gameplay" ? gameplay_frames + 1 : 0;
            const bool starting = gameplay_frames > 0 && gameplay_frames < 60;
            const std::string why = !errors.empty() && !starting     ? "an error line before the level"
                                    : !driver.stuck_reason().empty() ? driver.stuck_reason()
                                    : menu_time > kMenuTimeLimit     ? "no level reached from the menus"
                                                                     : "";
            if (driver.mode_locked() && !driver.stuck_reason().empty() && errors.empty()) {
                std::printf("%s: locked on the selection screen, not offered yet\n", mode_text.c_str());
                break;
            }
            if (!why.empty()) {
                std::printf("%s: cannot reach a level: %s\n", mode_text.c_str(), why.c_str());
                for (const std::string& e : errors) std::printf("  error line: %s\n", e.c_str());
                // Going back by the menu: the level it was going for is the one not reached.
                const int wanted = menu_tried ? expected_level : driver.level();
                counts.add(mode, wanted, false);
                if (menu_tried) last_tried = wanted;
                break;
            }
            continue;
        }
        if (!level_running) {
            if (expected_level >= 0 && driver.level() != expected_level && !menu_tried) {
                // Once every level is open Next may pick another; a player goes by the menu.
                std::printf("  %s: Next led to level %d; to level %d by the menu\n", mode_text.c_str(),
                            driver.level() + 1, expected_level + 1);
                menu_tried = true;
                driver.go_to_level_by_menu(expected_level);
                continue;
            }
            if (expected_level >= 0 && driver.level() != expected_level) {
                std::printf("%s level %d: Next led to level %d instead\n", mode_text.c_str(),
                            expected_level + 1, driver.level() + 1);
                counts.add(mode, expected_level, false);
                last_tried = expected_level;
                break;
            }
            level_running = true;
            menu_tried = false;
            last_tried = driver.level();
            menu_time = 0;
            level_t0 = engine.time();
            level_unscaled0 = engine.unscaled_time();
            wall0 = Clock::now();
            steps_seen = 0;
        }
        if (driver.step_count() != steps_seen) {
            steps_seen = driver.step_count();
            if (autoplay.progress)
                std::printf("  %s  %6.1f s  %s\n", level_text().c_str(), engine.time() - level_t0,
                            driver.step_name().c_str());
            if (run.has_screen() && !autoplay.shots_dir.empty()) {
                char name[64];
                std::snprintf(name, sizeof name, "%s_%02d_%02d_", mode_name(mode), driver.level() + 1,
                              ++shot_index);
                run.shot(autoplay.shots_dir + "/" + name + slug(driver.step_name()) + ".png");
            }
            std::fflush(stdout);
        }
        if (autoplay.trace && engine.frame_count() % 60 == 0)
            std::printf("  %s  %6.1f s  %s  %s\n", level_text().c_str(), engine.time() - level_t0,
                        driver.step_name().c_str(),
                        (driver.trace() + (driver.covered().empty() ? "" : "  covered: " + driver.covered()))
                            .c_str());
        const LevelOutcome outcome = driver.outcome();
        const double played = engine.time() - level_t0;
        const bool timed_out = played > autoplay.level_time_limit ||
                               engine.unscaled_time() - level_unscaled0 > 2 * autoplay.level_time_limit;
        const bool stuck = !driver.stuck_reason().empty();
        if (!errors.empty() || outcome == LevelOutcome::Failed || timed_out || stuck) {
            std::string why = "(timed out at step: " + driver.step_name() + ")";
            if (stuck) why = "(" + driver.stuck_reason() + ")";
            if (outcome == LevelOutcome::Failed) why = "(failure panel)";
            if (!errors.empty()) why = "(error line)";
            finish_level("FAILED", why);
            counts.add(mode, driver.level(), false);
            break;
        }
        if (outcome == LevelOutcome::Completed) {
            finish_level("passed", "");
            counts.add(mode, driver.level(), true);
            const int last = autoplay.level_set ? autoplay.level
                             : whole_mode       ? driver.offered_levels() - 1
                                                : 0;
            if (driver.level() >= last) break;
            driver.continue_to_next();
            between_levels = true;
            expected_level = driver.level() + 1;
        }
    }
    // Levels the mode offers that could not be reached after a failure count as failed too.
    if (whole_mode && counts.failed > 0 && last_tried >= 0) {
        for (int l = last_tried + 1; l < driver.offered_levels(); ++l) {
            std::printf("%s level %d: not reached (an earlier level failed)\n", mode_text.c_str(), l + 1);
            counts.add(mode, l, false);
        }
    }
    const std::string hash = state_hash(engine);
    if (recorder.on()) {
        recorder.end(hash);
        std::printf("recorded %s: state %s\n", autoplay.record.c_str(), hash.c_str());
    }
    std::fflush(stdout);
    return counts;
}

// Plays a recording back: the same taps through the same path and the same input every frame.
Counts replay(const Options& options, const WindowRunOptions& window, AutoplayOptions autoplay) {
    Counts counts;
    auto fail = [&](const std::string& why) {
        std::printf("replay %s: %s\n", autoplay.replay.c_str(), why.c_str());
        counts.failed = 1;
        return counts;
    };
    Recording recording;
    if (const std::string why = read_recording(autoplay.replay, recording); !why.empty()) return fail(why);
    autoplay.seed = recording.seed;
    autoplay.shots_dir.clear();
    Run run(options, window, autoplay);
    std::string error;
    if (!run.start(error)) return fail("cannot start: " + error);
    engine::Engine& engine = run.engine();
    long frames = 0;
    for (const RecordingStep& step : recording.steps) {
        if (!step.tap.empty()) {
            engine::SceneObject* o = engine.find_path(step.tap);
            engine::Button* b = o ? o->get_component<engine::Button>() : nullptr;
            if (!b || !ScreenButtons(engine).tappable(*b))
                return fail("line " + std::to_string(step.line) + ": the button " + step.tap +
                            " is not shown to tap");
            run.tap(*b);
        } else if (!step.ad.empty()) {
            run.tap_ad(step.ad == "close" ? AdTap::Close : AdTap::Consent);
        } else {
            vehicle_kit::driver_input().set_vehicle(step.vehicle);
            vehicle_kit::driver_input().set_walk(step.walk);
            run.tick();
            ++frames;
        }
    }
    const auto* events = dynamic_cast<const platform::MemoryAnalyticsSink*>(platform::Analytics::sink());
    if (const std::string why =
            played_other_level(recording, events ? events->events() : std::vector<std::string>{});
        !why.empty())
        return fail(why);
    const std::string& recorded = recording.end_hash;
    int bodies = 0;
    const std::string hash = state_hash(engine, &bodies);
    const bool same = hash == recorded;
    std::printf("replay %s: %ld frames, %d bodies, state %s, recorded %s: %s\n", autoplay.replay.c_str(),
                frames, bodies, hash.c_str(), recorded.c_str(), same ? "same" : "DIFFERENT");
    (same ? counts.passed : counts.failed) = 1;
    return counts;
}

// Runs `body` in a child process, as a fresh run of the game, and returns its counts.
template <class Body>
Counts in_child(Body body) {
    int fds[2];
    Counts counts;
    counts.failed = 1;
    if (pipe(fds) != 0) return counts;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Counts c = body();
        std::fflush(stdout);
        (void)!write(fds[1], &c, sizeof c);
        _exit(0);
    }
    close(fds[1]);
    Counts got;
    const bool ok = read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ok) {
        std::printf("autoplay: the run's process ended abnormally (status %d)\n", status);
        return counts;
    }
    return got;
}

// --expect FILE: the levels that must pass ("MODE LEVEL" a line, 1-based; '#' comments). A listed
// level that fails, or with --all is not played, fails the run; the others are reported, not counted, so the
// list grows as levels become playable and never lets one slip back.
int judge_expected(const std::string& file, const Counts& total, bool whole_selection) {
    std::vector<std::string> lines;
    std::string why;
    if (!read_lines(file, std::size_t{1} << 20, 4096, lines, why)) {
        std::printf("autoplay: cannot read the list of levels expected to pass: %s: %s\n", file.c_str(),
                    why.c_str());
        return 1;
    }
    std::vector<std::pair<int, int>> expected;
    int number = 0;
    for (std::string line : lines) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        int mode = 0, level = 0;
        std::string rest;
        if (!(words >> mode)) continue;
        if (!(words >> level) || (words >> rest) || mode < 1 || mode > 6 || level < 1) {
            std::printf("%s:%d: expected \"MODE LEVEL\"\n", file.c_str(), number);
            return 1;
        }
        expected.emplace_back(mode, level - 1);
    }
    // A run whose process ended abnormally has no level outcomes: it always fails.
    int failed = total.failed - (total.result_count - total.passed), not_expected = 0;
    for (const auto& [mode, level] : expected) {
        const Counts::Result* found = nullptr;
        for (int i = 0; i < total.result_count; ++i)
            if (total.results[i].mode == mode && total.results[i].level == level &&
                (!found || !found->passed))
                found = &total.results[i];
        if (found && found->passed) continue;
        // A run of one mode or level answers only for what it played.
        if (!found && !whole_selection) continue;
        ++failed;
        std::printf("expected to pass: mode %d (%s) level %d: %s\n", mode, mode_name(mode), level + 1,
                    found ? "FAILED" : "not played");
    }
    for (int i = 0; i < total.result_count; ++i) {
        const Counts::Result& r = total.results[i];
        const bool listed =
            std::find(expected.begin(), expected.end(), std::pair{r.mode, r.level}) != expected.end();
        if (listed) continue;
        if (r.passed)
            std::printf("passes and is not listed yet: mode %d (%s) level %d (add \"%d %d\" to %s)\n", r.mode,
                        mode_name(r.mode), r.level + 1, r.mode, r.level + 1, file.c_str());
        else
            ++not_expected;
    }
    std::printf("%zu levels expected to pass (%s); %d more failed that are not expected to pass yet\n",
                expected.size(), file.c_str(), not_expected);
    std::printf("%d passed, %d failed\n", total.passed, failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace

std::string parse_autoplay_option(int argc, char** argv, int& i, AutoplayOptions& out, bool& matched) {
    const std::string a = argv[i];
    matched = true;
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    long n = 0;
    if (a == "--all") {
        out.all = true;
    } else if (a == "--window") {
        out.window = true;
    } else if (a == "--novice") {
        out.novice = true;
    } else if (a == "--progress") {
        out.progress = true;
    } else if (a == "--trace") {
        out.trace = out.progress = true;
    } else if (a == "--mode") {
        if (!parse_int(value(), 1, 6, n)) return "--mode needs a mode from 1 to 6";
        out.mode = static_cast<int>(n);
        out.mode_set = true;
    } else if (a == "--level") {
        if (!parse_int(value(), 1, 1000, n)) return "--level needs a level number from 1";
        out.level = static_cast<int>(n) - 1;
        out.level_set = true;
    } else if (a == "--seed") {
        if (!parse_int(value(), 0, UINT_MAX, n)) return "--seed needs a whole number";
        out.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--time-limit") {
        if (!parse_int(value(), 1, 36000, n)) return "--time-limit needs game seconds from 1";
        out.level_time_limit = static_cast<double>(n);
    } else if (a == "--shots" || a == "--record" || a == "--replay" || a == "--expect") {
        const char* v = value();
        if (!v) return a + " needs a value";
        (a == "--shots"    ? out.shots_dir
         : a == "--record" ? out.record
         : a == "--replay" ? out.replay
                           : out.expect) = v;
    } else {
        matched = false;
    }
    return "";
}

int run_autoplay(const Options& options, const WindowRunOptions& window, const AutoplayOptions& autoplay) {
    register_all_types();
    Counts total;
    if (!autoplay.replay.empty()) {
        total = in_child([&] { return replay(options, window, autoplay); });
    } else {
        if (autoplay.all && !autoplay.record.empty()) {
            std::fprintf(stderr, "herdhauler: --record takes one mode (--mode M [--level L]), not --all\n");
            return 2;
        }
        // The modes in the order of the selection screen's buttons; modes 3 and 4 are played when
        // their buttons are open to a new player.
        const std::vector<int> modes =
            autoplay.all ? std::vector<int>{1, 2, 3, 4, 5, 6} : std::vector<int>{autoplay.mode};
        for (int mode : modes) {
            const Counts c = in_child([&] { return play_mode(options, window, autoplay, mode); });
            for (int i = 0; i < c.result_count; ++i)
                total.add(c.results[i].mode, c.results[i].level, c.results[i].passed);
            // Failures that came with no level (a crashed run) still count.
            total.failed += c.failed - std::min(c.failed, c.result_count - c.passed);
        }
        if (!autoplay.expect.empty()) return judge_expected(autoplay.expect, total, autoplay.all);
    }
    std::printf("%d passed, %d failed\n", total.passed, total.failed);
    return total.failed == 0 && total.passed > 0 ? 0 : 1;
}

}  // namespace app

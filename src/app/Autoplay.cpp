/*
 * Plays the game without a person, from the splash screen through the menus into its levels, or
 * repeats a recorded run. The parent process registers the types and forks one child per mode or
 * replay; the child sends its totals back through a pipe. Inside a child, Run owns the engine and
 * its surroundings, Driver decides taps and input, and ModePlay moves between menus and levels,
 * judges each level and feeds the recorder. Each frame has a fixed length and the random seed is
 * set before the engine exists, so a replay can be compared with its recording by a hash of the
 * final state. The parent then adds up the results and turns them into an exit code, optionally
 * against a list of levels that must pass.
 */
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
#include "platform/engine/Hash.h"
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

// Game seconds per tick, whatever the real time taken, so a run without a window can go faster
// than real time.
constexpr double kFrame = kPlayerFrame;
constexpr double kMenuTimeLimit = 180;  // game seconds from the splash to a level

// These names also begin the picture file names written by show_progress, so changing one renames
// the pictures.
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

// ---- the state a run ends in ---------------------------------------------------------------------

struct Fnv {
    std::uint64_t h = engine::kFnvStart;
    void bytes(const void* p, std::size_t n) { h = engine::fnv1a(h, p, n); }
    // The terminating zero is hashed too, which keeps neighbouring texts apart: "ab" then "c"
    // gives other bytes than "a" then "bc".
    void text(const std::string& s) { bytes(s.data(), s.size() + 1); }
    // Hashes the raw bytes, so two values match only when they are bit for bit the same; there is
    // no tolerance.
    void number(float f) { bytes(&f, sizeof f); }
};

// An object is hashed before its children, and objects without a body are still searched below.
// The path goes in with the transform, so a renamed or moved object changes the hash as well.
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
    // Sixteen hexadecimal digits and the terminating zero.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h.h));
    return out;
}

// ---- recording -----------------------------------------------------------------------------------

// Writes a recording (the format is in Recording.h).
class Recorder {
public:
    // The last number on the level line tells whether a level was asked for: level 2 gives "level
    // 2 1" when it was and "level 2 0" when it was not.
    bool open(const std::string& path, std::uint32_t seed, int mode, int level, bool level_set) {
        out_.open(path);
        if (!out_) return false;
        out_ << kRecordingHeader << "\nseed " << seed << "\nmode " << mode << "\nlevel " << level << ' '
             << (level_set ? 1 : 0) << '\n';
        return true;
    }
    // False until open succeeds and after end. The writing methods check it themselves, so they
    // can be called on a run that is not being recorded.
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
    // The three option objects are kept by reference, so they must outlive the Run.
    Run(const Options& options, const WindowRunOptions& window, const AutoplayOptions& autoplay)
        : options_(options), window_options_(window), autoplay_(autoplay) {}
    // The order matters. The engine goes first because it was given raw pointers to the renderer
    // and the audio output, which are still alive here. The preference store is let go next, and
    // only then is the folder that holds its file removed. The error code keeps a failed removal
    // from throwing out of the destructor.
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
    // Pumps the window's events as well as asking, so the play loop calls it once per frame.
    // Without a visible window the answer is true and nothing is pumped.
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

// On failure this returns false with the reason in `error`, and engine() must not be called then,
// since the engine is made near the end.
bool Run::start(std::string& error) {
    engine::Console::instance().set_echo(false);
    engine::Console::instance().set_capacity(20000);
    apply_settings(options_);
    // Passes headless even when a window is shown, so the ads' clock moves with the engine's
    // frames rather than with real time. It also turns on the automatic closing of ads, which is
    // why that is switched off again after this call and not before it.
    start_ad_networks(options_, true);
    platform::Analytics::set_sink(std::make_unique<platform::MemoryAnalyticsSink>());
    // Reports success without opening anything, so a link tapped during a run does not start a
    // browser.
    platform::set_url_launcher([](const std::string&) { return true; });
    engine::Random::seed(autoplay_.seed);
    // A store of its own, never the player's.
    char dir[] = "/tmp/herdhauler-autoplay-XXXXXX";
    // mkdtemp writes the unique name over the X characters, so `dir` has to be a writable array
    // and not a pointer to a literal.
    if (!mkdtemp(dir)) {
        error = "cannot make a temporary folder for the progress store";
        return false;
    }
    temp_ = dir;
    engine::Prefs::use(std::make_unique<engine::PrefsStore>(temp_ + "/prefs.db"));
    // A full-screen ad stays until the player closes it, and the consent form until it is answered.
    platform::ads::AdNetworks::set_overlay_auto_close(false);
    // Pictures without a window use an offscreen one. The renderer is added to the engine as a
    // system only for a visible window; offscreen, drawing happens in shot, so frames without a
    // picture cost no drawing.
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
    // Lets the hook left by start_ad_networks add the ads' clock to this engine. Without it the
    // manual clock would stand still and time would not pass for the ads.
    run_script_engine_hooks(*engine_);
    if (autoplay_.window) {
        engine_->add_system(renderer_.get());
        audio_ = std::make_unique<render::AudioOutput>(options_.assets_dir);
        audio_->open();
        engine_->add_system(audio_.get());
    }
    // Marks the set-up lines as seen, so new_errors reports only what is logged from the loading
    // of the first scene onward.
    console_seen_ = engine::Console::instance().size();
    engine_->load_scene("Splash");
    return true;
}

// The renderer's size is refreshed before the tick because the window may have been resized. With
// vsync on, the swap is what holds the loop to the screen's pace.
void Run::tick() {
    if (autoplay_.window) renderer_->set_size(screen_->width(), screen_->height());
    engine_->tick(kFrame);
    if (autoplay_.window) screen_->swap();
}

std::vector<std::string> Run::new_errors() {
    std::vector<std::string> out;
    // Several failed loads between two calls give a single line, with the reason of the last one.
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

// Goes through the screen layout instead of calling the button, so the tap lands on a position as
// a finger's would. A button for which the layout gives no tap point is left alone, with nothing
// reported.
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

// Takes the same two routes as tap, but aims at the centre of a rectangle from the layout, since
// these controls are not engine buttons.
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

// Draws the current state without advancing the game. The frame has to be drawn and finished
// before its pixels are read back. With a visible window it returns false, because there the
// renderer runs as an engine system.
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
    // The cast is needed because isalnum is undefined for negative char values, which bytes
    // outside ASCII can be. "Go: barn 2" becomes "Go__barn_2".
    for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

// What a run in a child process hands back: the totals and each level's outcome.
struct Counts {
    struct Result {
        int mode, level;  // level 0-based
        bool passed;
    };
    // in_child copies this struct through a pipe as raw bytes. It must therefore stay trivially
    // copyable, with a fixed array and no strings, vectors or pointers.
    int passed = 0, failed = 0;
    int result_count = 0;
    Result results[64] = {};
    // Past 64 results the totals still grow, but the outcome is no longer listed by level.
    void add(int mode, int level, bool ok) {
        ++(ok ? passed : failed);
        if (result_count < 64) results[result_count++] = {mode, level, ok};
    }
};

// Plays one mode from the splash screen, level after level: after each level the completion
// panel's Menu, and the next level's tile on the selection screen.
class ModePlay {
public:
    // The driver gets the last level to aim for, counted from 0: the level asked for, INT_MAX for
    // a whole mode, or 0 for just the first level.
    ModePlay(const Options& options, const WindowRunOptions& window, const AutoplayOptions& autoplay,
             int mode)
        : autoplay_(autoplay),
          mode_(mode),
          mode_text_("mode " + std::to_string(mode) + " (" + mode_name(mode) + ")"),
          // --level L: up to L; --all and --mode alone: every level the selection offers.
          whole_mode_(!autoplay.level_set && (autoplay.all || autoplay.mode_set)),
          run_(options, window, autoplay),
          driver_({mode,
                   autoplay.level_set ? autoplay.level
                   : whole_mode_      ? INT_MAX
                                      : 0,
                   autoplay.novice}) {}

    // Ends when the window is closed or frame returns false. The hash is taken after a failed run
    // too, so a recording of a failure also gets its end line and can be replayed.
    Counts play() {
        if (start()) {
            while (run_.window_open() && frame()) {
            }
            not_reached();
        }
        if (engine_) {
            const std::string hash = state_hash(*engine_);
            if (recorder_.on()) {
                recorder_.end(hash);
                std::printf("recorded %s: state %s\n", autoplay_.record.c_str(), hash.c_str());
            }
        }
        std::fflush(stdout);
        return counts_;
    }

private:
    bool start();
    // One frame of play; false when the run is over.
    bool frame();
    bool in_menus();
    bool begin_level();
    void show_progress();
    bool judge_level();
    void finish_level(const char* outcome, const std::string& why);
    void not_reached();
    std::string level_text() const {
        if (driver_.on_detour())
            return mode_text_ + ", on the way: career level " + std::to_string(driver_.level() + 1);
        return mode_text_ + " level " + std::to_string(driver_.level() + 1);
    }

    const AutoplayOptions& autoplay_;
    const int mode_;
    const std::string mode_text_;
    // Has to be declared before driver_, whose initialiser reads it; members are initialised in
    // the order they are declared.
    const bool whole_mode_;
    Run run_;
    Driver driver_;
    Recorder recorder_;
    engine::Engine* engine_ = nullptr;
    Counts counts_;
    // Game seconds spent outside a running level. It covers both the menus and the wait to leave a
    // completed level, and begin_level sets it back to zero.
    double menu_time_ = 0;
    int gameplay_frames_ = 0;
    // Set once a level is completed, and cleared when the driver has left it. Meanwhile the
    // finished level is not judged again.
    bool between_levels_ = false;
    int expected_level_ = -1;  // the level that comes next
    int last_tried_ = -1;      // the last level started (or expected next)
    bool level_running_ = false;
    // Start of the level on both engine clocks. The second keeps running while the game's time is
    // stopped or slowed.
    double level_t0_ = 0, level_unscaled0_ = 0;
    Clock::time_point wall0_;
    std::uint64_t steps_seen_ = 0;
    int shot_index_ = 0;
    // Error lines collected but not yet charged to anything; finish_level empties it.
    std::vector<std::string> errors_;
};

// A start that fails is counted as a failure of the mode's first level, so it shows up in the
// totals like any other.
bool ModePlay::start() {
    std::string error;
    if (!run_.start(error)) {
        std::printf("%s: cannot start: %s\n", mode_text_.c_str(), error.c_str());
        counts_.add(mode_, 0, false);
        return false;
    }
    engine_ = &run_.engine();
    if (!autoplay_.record.empty() &&
        !recorder_.open(autoplay_.record, autoplay_.seed, mode_, autoplay_.level, autoplay_.level_set)) {
        std::printf("autoplay: cannot write the recording %s\n", autoplay_.record.c_str());
        counts_.add(mode_, 0, false);
        return false;
    }
    if (!autoplay_.shots_dir.empty()) fs::create_directories(autoplay_.shots_dir);
    // The tap is recorded before it is made. Taps happen in the driver's step, before the frame
    // line is written, so the file lists them ahead of the frame they affect, which is the order
    // replay needs.
    driver_.set_tapper([this](engine::Button& b) {
        recorder_.tap(b.object().path());
        run_.tap(b);
    });
    driver_.set_ad_tapper([this](AdTap what) {
        recorder_.tap_ad(what);
        run_.tap_ad(what);
    });
    return true;
}

// The driver acts first, its input is recorded, and then the tick uses that same input. Recording
// after the tick could store values other than those the frame was played with.
bool ModePlay::frame() {
    driver_.step(*engine_);
    const auto& input = vehicle_kit::driver_input();
    recorder_.frame(kFrame, input.vehicle(), input.walk());
    run_.tick();
    for (std::string& e : run_.new_errors()) errors_.push_back(std::move(e));
    if (between_levels_) {
        // Completed: the level stays until the driver has left it by its panel.
        if (driver_.in_level()) {
            // The counter is at zero when a level ends, because begin_level cleared it and a
            // running level does not add to it. Leaving by the panel thus gets the full limit.
            if ((menu_time_ += kFrame) < kMenuTimeLimit) return true;
            std::printf("%s: the completion panel's Menu could not be tapped\n", level_text().c_str());
            counts_.add(mode_, driver_.level() + 1, false);
            return false;
        }
        between_levels_ = false;
        menu_time_ = 0;
    }
    if (!driver_.in_level()) return in_menus();
    if (!level_running_ && !begin_level()) return false;
    show_progress();
    return judge_level();
}

// Returns true while the driver is still finding its way. In all other cases the run is over, and
// the level that was wanted is counted as failed, except when the mode is merely locked.
bool ModePlay::in_menus() {
    engine::Engine& engine = *engine_;
    if (autoplay_.trace && engine.frame_count() % 60 == 0)
        std::printf("  %s  menus: %s, last tap %s, time scale %g  %s\n", mode_text_.c_str(),
                    driver_.step_name().c_str(), driver_.last_tap().c_str(), engine.time_scale(),
                    driver_.trace().c_str());
    menu_time_ += kFrame;
    // Error lines of the gameplay scene's first frames belong to the level it starts.
    gameplay_frames_ = engine.scene_name() == "Gameplay" ? gameplay_frames_ + 1 : 0;
    // Holds for frames 1 to 59 of the scene. Errors from that time stay in errors_, and
    // judge_level charges them to the level once it runs; if no level has begun by frame 60, they
    // end the run here.
    const bool starting = gameplay_frames_ > 0 && gameplay_frames_ < 60;
    const std::string why = !errors_.empty() && !starting     ? "an error line before the level"
                            : !driver_.stuck_reason().empty() ? driver_.stuck_reason()
                            : menu_time_ > kMenuTimeLimit     ? "no level reached from the menus"
                                                              : "";
    // A locked mode counts neither as passed nor as failed, but only when no error line was seen;
    // an error still goes on to the failure below.
    if (driver_.mode_locked() && !driver_.stuck_reason().empty() && errors_.empty()) {
        std::printf("%s: locked on the selection screen, not offered yet\n", mode_text_.c_str());
        return false;
    }
    if (why.empty()) return true;
    std::printf("%s: cannot reach a level: %s\n", mode_text_.c_str(), why.c_str());
    for (const std::string& e : errors_) std::printf("  error line: %s\n", e.c_str());
    // On the way to the next level: that is the one not reached.
    const int wanted = expected_level_ >= 0 ? expected_level_ : driver_.level();
    counts_.add(mode_, wanted, false);
    last_tried_ = wanted;
    return false;
}

// With level index 4 expected and index 3 started, it reports level 5 as not open and level 4 as
// played, and ends the run so that the earlier level is not played again.
bool ModePlay::begin_level() {
    if (expected_level_ >= 0 && driver_.level() != expected_level_) {
        // The selection screen did not offer the level's tile open: an earlier one was played.
        std::printf("%s level %d: not open on the selection screen (level %d was played)\n",
                    mode_text_.c_str(), expected_level_ + 1, driver_.level() + 1);
        counts_.add(mode_, expected_level_, false);
        last_tried_ = expected_level_;
        return false;
    }
    level_running_ = true;
    last_tried_ = driver_.level();
    menu_time_ = 0;
    level_t0_ = engine_->time();
    level_unscaled0_ = engine_->unscaled_time();
    wall0_ = Clock::now();
    // Resetting this lets show_progress report the level's first step even when its step count
    // equals the last one seen in the level before.
    steps_seen_ = 0;
    return true;
}

// Acts when the driver's step count changes, not on each frame, so there is one progress line and
// one picture per step.
void ModePlay::show_progress() {
    engine::Engine& engine = *engine_;
    if (driver_.step_count() != steps_seen_) {
        steps_seen_ = driver_.step_count();
        if (autoplay_.progress)
            std::printf("  %s  %6.1f s  %s\n", level_text().c_str(), engine.time() - level_t0_,
                        driver_.step_name().c_str());
        if (run_.has_screen() && !autoplay_.shots_dir.empty()) {
            // The picture number runs on through the whole mode and does not restart with a level.
            // The seventh picture of mode 1, taken in level index 2, begins with "career_03_07_".
            char name[64];
            std::snprintf(name, sizeof name, "%s_%02d_%02d_", mode_name(mode_), driver_.level() + 1,
                          ++shot_index_);
            run_.shot(autoplay_.shots_dir + "/" + name + slug(driver_.step_name()) + ".png");
        }
        std::fflush(stdout);
    }
    if (autoplay_.trace && engine.frame_count() % 60 == 0)
        std::printf(
            "  %s  %6.1f s  %s  %s\n", level_text().c_str(), engine.time() - level_t0_,
            driver_.step_name().c_str(),
            (driver_.trace() + (driver_.covered().empty() ? "" : "  covered: " + driver_.covered())).c_str());
}

// Returns true to keep the run going and false to end it. Failure is tested before completion, so
// a level that completes in the same frame as an error line has failed.
bool ModePlay::judge_level() {
    const LevelOutcome outcome = driver_.outcome();
    const double played = engine_->time() - level_t0_;
    // The second test catches a level that is stuck with the game's time stopped. With a limit of
    // 300, it ends after more than 300 seconds of game time or 600 of unscaled time.
    const bool timed_out = played > autoplay_.level_time_limit ||
                           engine_->unscaled_time() - level_unscaled0_ > 2 * autoplay_.level_time_limit;
    const bool stuck = !driver_.stuck_reason().empty();
    if (!errors_.empty() || outcome == LevelOutcome::Failed || timed_out || stuck) {
        // Later lines replace earlier ones, so the reason given is the strongest that applies: an
        // error line, then the failure panel, then being stuck, then the time limit.
        std::string why = "(timed out at step: " + driver_.step_name() + ")";
        if (stuck) why = "(" + driver_.stuck_reason() + ")";
        if (outcome == LevelOutcome::Failed) why = "(failure panel)";
        if (!errors_.empty()) why = "(error line)";
        finish_level("FAILED", why);
        // On a detour the driver's level is a career level, which would be wrong under this mode's
        // number, so the failure goes to the mode's first level.
        counts_.add(mode_, driver_.on_detour() ? 0 : driver_.level(), false);
        return false;
    }
    if (outcome != LevelOutcome::Completed) return true;
    if (driver_.on_detour()) {
        // A career level its lock asked for, on the way to this mode: not one of the mode's own.
        finish_level("passed", "");
        // expected_level_ is not set here, because the next level may be another career level or
        // the first one of the mode itself.
        driver_.continue_to_next();
        between_levels_ = true;
        return true;
    }
    finish_level("passed", "");
    counts_.add(mode_, driver_.level(), true);
    // Index of the last level to play. The number of offered levels is asked again after each
    // completed level: with 10 offered the last is 9. With no level and no whole mode asked for,
    // the run stops after one.
    const int last = autoplay_.level_set ? autoplay_.level : whole_mode_ ? driver_.offered_levels() - 1 : 0;
    if (driver_.level() >= last) return false;
    driver_.continue_to_next();
    between_levels_ = true;
    expected_level_ = driver_.level() + 1;
    return true;
}

// Only reports and clears the level's state; the callers do the counting. The factor is game time
// over real time, so 120 game seconds played in 4 real ones print as 30x.
void ModePlay::finish_level(const char* outcome, const std::string& why) {
    const double game = engine_->time() - level_t0_;
    const double wall = std::chrono::duration<double>(Clock::now() - wall0_).count();
    std::printf("%s: %s  game %.1f s  wall %.2f s  %.0fx%s%s\n", level_text().c_str(), outcome, game, wall,
                wall > 0 ? game / wall : 0.0, why.empty() ? "" : "  ", why.c_str());
    for (const std::string& e : errors_) std::printf("  error line: %s\n", e.c_str());
    if (autoplay_.trace && std::strcmp(outcome, "passed") != 0) {
        // What the game said last, to see why.
        const auto lines = engine::Console::instance().lines();
        // The sizes are unsigned, so with 12 lines or fewer the subtraction is avoided and the
        // loop starts at 0.
        for (std::size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i)
            std::printf("  console: %s\n", lines[i].text.c_str());
    }
    std::fflush(stdout);
    errors_.clear();
    level_running_ = false;
}

// Levels the mode offers that could not be reached after a failure count as failed too.
void ModePlay::not_reached() {
    // Does nothing when the window was closed without a failure. With last_tried_ at 3 and 8
    // levels offered, indices 4 to 7 are counted as failed and printed as levels 5 to 8.
    if (!whole_mode_ || counts_.failed == 0 || last_tried_ < 0) return;
    for (int l = last_tried_ + 1; l < driver_.offered_levels(); ++l) {
        std::printf("%s level %d: not reached (an earlier level failed)\n", mode_text_.c_str(), l + 1);
        counts_.add(mode_, l, false);
    }
}

Counts play_mode(const Options& options, const WindowRunOptions& window, const AutoplayOptions& autoplay,
                 int mode) {
    ModePlay play(options, window, autoplay, mode);
    return play.play();
}

// Plays a recording back: the same taps through the same path and the same input every frame.
Counts replay(const Options& options, const WindowRunOptions& window, AutoplayOptions autoplay) {
    // The options come in by value because the seed and the picture folder are replaced for the
    // replay. No Driver takes part; the taps and the input come from the file.
    Counts counts;
    // Sets a failure without a level result, which the callers treat like a run that ended early.
    auto fail = [&](const std::string& why) {
        std::printf("replay %s: %s\n", autoplay.replay.c_str(), why.c_str());
        counts.failed = 1;
        return counts;
    };
    Recording recording;
    if (const std::string why = read_recording(autoplay.replay, recording); !why.empty()) return fail(why);
    // Must happen before Run::start, which seeds the random numbers from these options. Without
    // the recorded seed the game would take another course.
    autoplay.seed = recording.seed;
    autoplay.shots_dir.clear();
    Run run(options, window, autoplay);
    std::string error;
    if (!run.start(error)) return fail("cannot start: " + error);
    engine::Engine& engine = run.engine();
    long frames = 0;
    // A tap step acts at once and lets no time pass; only a frame step ticks the engine. Several
    // taps can therefore fall before the same frame, as they did while recording.
    for (const RecordingStep& step : recording.steps) {
        if (!step.tap.empty()) {
            engine::SceneObject* o = engine.find_path(step.tap);
            engine::Button* b = o ? o->get_component<engine::Button>() : nullptr;
            // A button that cannot be tapped means the game has already left the recorded course,
            // so the replay stops and names the line of the recording.
            if (!b || !ScreenButtons(engine).tappable(*b))
                return fail("line " + std::to_string(step.line) + ": the button " + step.tap +
                            " is not shown to tap");
            run.tap(*b);
        } else if (!step.ad_tap.empty()) {
            run.tap_ad(step.ad_tap == "close" ? AdTap::Close : AdTap::Consent);
        } else {
            vehicle_kit::driver_input().set_vehicle(step.vehicle);
            vehicle_kit::driver_input().set_walk(step.walk);
            run.tick();
            ++frames;
        }
    }
    // Run::start installed the in-memory sink, whose events are compared with the recording. If
    // another sink is in place the cast gives null, and an empty list is checked.
    const auto* events = dynamic_cast<const platform::MemoryAnalyticsSink*>(platform::Analytics::sink());
    if (const std::string why =
            played_other_level(recording, events ? events->events() : std::vector<std::string>{});
        !why.empty())
        return fail(why);
    const std::string& recorded = recording.end_hash;
    int bodies = 0;
    const std::string hash = state_hash(engine, &bodies);
    const bool same = hash == recorded;
    // The body count helps in reading a difference, but only the hash decides the result.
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
    // The answer for a run that could not report: one failure and no level results. It is returned
    // when the pipe cannot be made or when the child sends less than a whole Counts.
    counts.failed = 1;
    if (pipe(fds) != 0) return counts;
    // Text still in the buffer would be copied into the child by fork and printed twice.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Counts c = body();
        std::fflush(stdout);
        (void)!write(fds[1], &c, sizeof c);
        // _exit skips the exit handlers and static destructors inherited from the parent, and does
        // not flush stdio, hence the flush above. The body has returned by then, so its Run has
        // already removed its temporary folder.
        _exit(0);
    }
    // The parent's copy of the write end must be closed before reading. Otherwise a child that
    // dies without writing would leave the read waiting forever instead of seeing the end of the
    // pipe.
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
        // Cuts the comment off, so a line may hold a level and a note. A line that does not begin
        // with a number after that, such as a blank one, is skipped.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        int mode = 0, level = 0;
        std::string rest;
        if (!(words >> mode)) continue;
        // A missing level, extra words or a number out of range makes the whole run fail at once.
        // The file counts levels from 1 and the results from 0, so "2 3" is stored as mode 2,
        // level index 2.
        if (!(words >> level) || (words >> rest) || mode < 1 || mode > 6 || level < 1) {
            std::printf("%s:%d: expected \"MODE LEVEL\"\n", file.c_str(), number);
            return 1;
        }
        expected.emplace_back(mode, level - 1);
    }
    // A run whose process ended abnormally has no level outcomes: it always fails.
    int failed = total.failed - (total.result_count - total.passed), not_expected = 0;
    // At this point `failed` holds only failures without a level: 5 passed, 3 failed and 7 results
    // give 3 - (7 - 5) = 1. Listed levels that did not pass are added below.
    for (const auto& [mode, level] : expected) {
        // A pass stays once found, while a failure is replaced by a later result. A level with
        // both outcomes therefore counts as passed.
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
    // Levels that failed but are not listed do not affect the exit code.
    return failed == 0 ? 0 : 1;
}

}  // namespace

// Returns 0 for success, 1 for a failed run and 2 for options that do not go together. The types
// are registered before forking, so the children inherit them.
int run_autoplay(const Options& options, const WindowRunOptions& window, const AutoplayOptions& autoplay) {
    register_all_types();
    Counts total;
    if (!autoplay.replay.empty()) {
        total = in_child([&] { return replay(options, window, autoplay); });
    } else {
        // Each mode runs in its own process and would open the same recording file afresh,
        // overwriting the one before.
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
            // Adding the results again also adds their passes and failures to the total. Only the
            // rest is added after the loop: one failure with no result adds 1 - min(1, 0) = 1,
            // while one failure with its level adds 1 - min(1, 1) = 0.
            for (int i = 0; i < c.result_count; ++i)
                total.add(c.results[i].mode, c.results[i].level, c.results[i].passed);
            // Failures that came with no level (a crashed run) still count.
            total.failed += c.failed - std::min(c.failed, c.result_count - c.passed);
        }
        if (!autoplay.expect.empty()) return judge_expected(autoplay.expect, total, autoplay.all);
    }
    std::printf("%d passed, %d failed\n", total.passed, total.failed);
    // A run in which nothing passed is not a success. A single mode that turns out to be locked
    // has no failure either, and still exits with 1.
    return total.failed == 0 && total.passed > 0 ? 0 : 1;
}

}  // namespace app

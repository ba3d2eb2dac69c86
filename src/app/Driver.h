#pragma once
// The built-in player. Each look it takes in what the screen shows (DriverView: the buttons a
// finger could tap and the texts on screen, the route line as drawn, the markers in the camera's
// view) and answers as a person would: it taps one shown, interactable button through the
// screen's one layout, or holds keys of the keyboard scheme (DriverHands). It knows a level only
// from what the screen says: the tile it tapped, the panels that end a level. It never calls game
// code, moves an object or writes a stored value. Raycasts against the ground and the
// navigation mesh stand in for its sight of the road.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DriverHands.h"
#include "app/DriverView.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/UiLayout.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/VehicleInput.h"

namespace engine {
class Engine;
class SceneObject;
class Button;
}  // namespace engine

namespace app {

using engine::ScreenRect;

// The buttons the screen shows now, from the screen's one layout at the 1280x720 reference: a
// button counts when a finger at the middle of its part on screen would press it (active,
// enabled, interactable, on screen, and no element or ad over it takes the press).
class ScreenButtons {
public:
    explicit ScreenButtons(const engine::Engine& engine);
    // The first tappable button whose object has one of these names (in the order given).
    engine::Button* find(std::initializer_list<const char*> names) const;
    engine::Button* find_under(const engine::SceneObject& parent, const std::string& name) const;
    bool tappable(const engine::Button& button) const;
    // "PATH under WHAT" for the first button of these names that is shown but covered, else "".
    std::string covered_by(std::initializer_list<const char*> names) const;
    std::optional<ScreenRect> rect_of(const engine::Button& button) const;
    // Whether the object is shown (laid out, with a rectangle that lies on screen).
    bool shown(const engine::SceneObject& object) const;
    const engine::UiLayout& layout() const { return layout_; }

private:
    engine::UiLayout layout_;
};

// Pure pursuit along a route on the ground plane: the point `ahead` metres past the route's
// closest point to `from` (the route's end when less is left), and the length of route left
// after that closest point.
engine::Vec3 route_look_ahead(const std::vector<engine::Vec3>& route, const engine::Vec3& from, float ahead,
                              float& remaining);

// What the driver wants to play in this run: one mode, from the level the selection offers.
// The built-in player's frame: a phone game at 30 frames a second (physics keeps its own fixed
// step). The driver looks at the screen every other frame.
constexpr double kPlayerFrame = 1.0 / 30;

struct DriverGoal {
    int mode = 1;
    int level = 0;  // 0-based; reached through the earlier levels when it is still locked
    // A new player's hands and eyes: each key held at least 0.1 s, 0.3 s between seeing and
    // acting, at most 80 % of the vehicle's top speed.
    bool novice = false;
};

enum class LevelOutcome { Playing, Completed, Failed };
enum class AdTap { Close, Consent };

class Driver {
public:
    explicit Driver(DriverGoal goal);

    // A tap goes through here (the window's pointer, or the headless press and release).
    using Tapper = std::function<void(engine::Button&)>;
    void set_tapper(Tapper tap) { tap_ = std::move(tap); }
    // A tap on the ads' layers: the full-screen ad's close button, the consent form's Consent.
    using AdTapper = std::function<void(AdTap)>;
    void set_ad_tapper(AdTapper tap) { tap_ad_ = std::move(tap); }

    // Looks at the screen and acts for the coming frame.
    void step(engine::Engine& engine);

    // The level being played (mode, 0-based index) once the gameplay scene shows it.
    int mode() const { return goal_.mode; }
    int level() const { return level_; }
    bool in_level() const { return in_level_; }
    // What the screen says of the level being played.
    LevelOutcome outcome() const { return outcome_; }
    // After a completed level: on to the next one by the completion panel's Menu and the next
    // level's tile on the selection screen (the tile says which level it is; Next does not).
    void continue_to_next() {
        want_next_ = true;
        // The career level the wanted mode's lock asked for is done: back to that mode.
        if (on_detour() && level_ + 1 >= detour_until_) detour_until_ = 0;
    }
    // Changes whenever the player is shown a new step (a new objective, a panel).
    const std::string& step_name() const { return step_name_; }
    std::uint64_t step_count() const { return step_count_; }
    // How many levels of the mode the selection screen offers (0 until it has been seen).
    int offered_levels() const { return offered_levels_; }
    // The name of the last button tapped, for progress lines.
    const std::string& last_tap() const { return last_tap_; }
    // Where the player is and where it heads, for --trace.
    const std::string& trace() const { return trace_; }
    // A button the player would tap that something covers ("" when none).
    const std::string& covered() const { return covered_; }
    // Why the driver cannot go on (a locked level, a mode with no button), "" while it can.
    const std::string& stuck_reason() const { return stuck_; }
    // The wanted mode shows its lock: the selection does not offer it yet.
    bool mode_locked() const { return mode_locked_; }
    // Playing career levels first because the wanted mode's lock asks for them ("finish career
    // level N") and tapping it opened nothing (no video to watch).
    bool on_detour() const { return detour_until_ > 0; }

private:
    void look(engine::Engine& engine);
    void menus(engine::Engine& engine, const ScreenButtons& screen);
    void level_selection(engine::Engine& engine, const ScreenButtons& screen);
    void pick_mode(const engine::SceneObject& button, const ScreenButtons& screen);
    static const engine::SceneObject* lock_shown(const engine::SceneObject& button,
                                                 const ScreenButtons& screen);
    static int tile_number(const engine::SceneObject& button, const ScreenButtons& screen);
    // The career level a lock's words ask to finish ("... finish career level 3"), 0 when none.
    static int career_level_asked(const engine::SceneObject& lock, const ScreenButtons& screen);
    int wanted_mode() const { return on_detour() ? 1 : goal_.mode; }
    void gameplay(engine::Engine& engine, const ScreenButtons& screen);
    void start_level(engine::Engine& engine);
    LevelOutcome outcome_shown(const DriverView& view) const;
    void walk(engine::SceneObject& character, const DriverView& view);
    void go(const DriverView& view);
    bool tap(engine::Button* button);
    // Closes a full-screen ad by its close button once it shows, answers the consent form; true
    // while one of them is up.
    bool ads(const ScreenButtons& screen);
    // Whether the thing to act on (by name) has been in view for the reaction time.
    bool reacted(const std::string& seen);
    void set_step(const std::string& name);

    void find_controls();
    template <class T>
    static T* live(const engine::Ref<T>& ref) {
        T* c = ref.get();
        return c && c->is_active_and_enabled() ? c : nullptr;
    }
    // Walks towards `aim` (a point on the way) until `goal` is reached.
    void walk_to(engine::SceneObject& character, const engine::Vec3& aim, const engine::Vec3& goal);
    void drive_along(engine::SceneObject& vehicle, float speed_kmh, float top_kmh, float max_steer_deg,
                     const std::vector<engine::Vec3>& route, double dt);
    // Flies to the objective through the rings shown on the way.
    void fly_to(engine::SceneObject& craft, const engine::Vec3& goal, float arrive_y);
    float ground_near(const engine::Vec3& p) const;

    DriverGoal goal_;
    Tapper tap_;
    AdTapper tap_ad_;
    DriverHands hands_;
    Sightings sightings_;
    std::string seen_;  // what the player last saw to act on, and since when
    double seen_since_ = 0;
    int level_ = 0;
    bool in_level_ = false;
    LevelOutcome outcome_ = LevelOutcome::Playing;
    bool want_next_ = false;
    bool by_menu_ = false;
    std::string step_name_;
    std::uint64_t step_count_ = 0;
    int offered_levels_ = 0;
    std::string last_tap_;
    std::string stuck_;
    std::string trace_;
    std::string covered_;
    bool mode_locked_ = false;
    int detour_until_ = 0;       // career levels to finish before the wanted mode opens
    bool detour_level_ = false;  // the level in play is one of those
    double lock_wait_ = 0;       // seconds the wanted mode's lock has been tapped in vain
    double waiting_ = 0;         // seconds without a button to tap where one is expected
    double settle_ = 0;
    std::uint64_t frame_ = 0;
    double rings_age_ = 0;
    std::vector<engine::Ref<engine::SceneObject>> rings_;  // the helicopter mission's checkpoints
    float lift_trim_ = 0;
    engine::Ref<vehicle_kit::CharacterController> walker_;
    engine::Ref<vehicle_kit::HelicopterController> heli_;
    engine::Ref<vehicle_kit::BoatController> boat_;
    engine::Ref<engine::SceneObject> level_scene_;  // a root of the gameplay scene last played
    bool away_ = false;                             // another scene has shown since
    // Driving: backing up when the vehicle does not move.
    double stalled_ = 0, reversing_ = 0;
    float reverse_steer_ = 0;
    // Turning round on a narrow road: +1 on the forward leg, -1 on the reverse one, 0 when not.
    int turning_ = 0;
    double turn_leg_ = 0;
    int stops_ = 0;
    // Going round an obstacle (walking or after backing up), and walking progress.
    double detour_ = 0, no_progress_ = 0;
    float detour_side_ = 1, best_distance_ = 1e9f;
    vehicle_kit::VehicleInput vehicle_;
    vehicle_kit::WalkInput walk_;
};

}  // namespace app

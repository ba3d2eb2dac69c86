#include "app/Driver.h"
#include "app/DriverView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads_sdk/ScreenAds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/DrivingController.h"

namespace app {

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265f;
constexpr float kRefWidth = 1280, kRefHeight = 720;
constexpr double kFrame = kPlayerFrame;
constexpr int kLookEvery = 2;  // frames between two looks at the screen
constexpr double kLook = kLookEvery * kFrame;
constexpr float kBelowTheWorld = -60;  // metres: no ground or sea bed lies this low
constexpr double kPatience = 10;       // seconds a player waits for a button before giving up
constexpr float kCruiseHeight = 16;    // metres over the ground (a hung load 9 m below clears it)
constexpr float kFlightSpeed = 13;     // m/s

// The names a player looks for, screen by screen, in the order they are tapped.
const std::initializer_list<const char*> kGameplayButtons = {"Answer",     "Ok",   "OK",       "Start",
                                                             "EnterTruck", "Skip", "Continue", "Close"};

float flat_angle_to(const engine::SceneObject& from, const Vec3& to) {
    // Signed angle (radians, + right) from the object's heading to the point, in the ground plane.
    const Vec3 local = from.rotation().inverse() * (to - from.position());
    return std::atan2(local.x, local.z);
}

std::string fmt(const Vec3& v) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.1f %.1f %.1f)", v.x, v.y, v.z);
    return b;
}

float flat_distance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

engine::SceneObject* tagged_child(const engine::SceneObject& o, std::string_view tag) {
    for (engine::SceneObject* c : o.children()) {
        if (c->compare_tag(tag)) return c;
        if (engine::SceneObject* found = tagged_child(*c, tag)) return found;
    }
    return nullptr;
}

void tagged_children(const engine::SceneObject& o, std::string_view tag,
                     std::vector<engine::SceneObject*>& out) {
    for (engine::SceneObject* c : o.children()) {
        if (!c->active_in_hierarchy()) continue;
        if (c->compare_tag(tag)) out.push_back(c);
        tagged_children(*c, tag, out);
    }
}

}  // namespace

Vec3 route_look_ahead(const std::vector<Vec3>& route, const Vec3& p, float ahead, float& remaining) {
    remaining = 0;
    if (route.empty()) return p;
    std::size_t best = 0;
    float best_d = 1e30f, best_t = 0;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const Vec3 a = route[i], b = route[i + 1];
        const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
        float t = len2 > 1e-6f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0;
        t = std::clamp(t, 0.f, 1.f);
        const float d = std::hypot(a.x + dx * t - p.x, a.z + dz * t - p.z);
        if (d < best_d) best_d = d, best = i, best_t = t;
    }
    Vec3 at = route.size() > 1 ? engine::lerp(route[best], route[best + 1], best_t) : route.front();
    Vec3 chosen = route.back();
    bool found = false;
    float left = ahead;
    for (std::size_t i = best + 1; i < route.size(); ++i) {
        const float seg = flat_distance(at, route[i]);
        if (!found && seg >= left) {
            chosen = engine::lerp(at, route[i], left / std::max(seg, 1e-4f));
            found = true;
        }
        if (!found) left -= seg;
        remaining += seg;
        at = route[i];
    }
    return chosen;
}

// ---- the screen's buttons ----------------------------------------------------------------------

ScreenButtons::ScreenButtons(const engine::Engine& engine)
    : layout_(platform::ads::screen_layout(engine, kRefWidth, kRefHeight)) {}

std::optional<ScreenRect> ScreenButtons::rect_of(const engine::Button& button) const {
    return layout_.rect_of(button.object());
}

bool ScreenButtons::shown(const engine::SceneObject& object) const {
    return layout_.on_screen(object);
}

bool ScreenButtons::tappable(const engine::Button& button) const {
    return layout_.tappable(button);
}

std::string ScreenButtons::covered_by(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        for (const engine::UiLayout::Element& e : layout_.elements()) {
            const engine::Button* b = e.button.get();
            if (!b || e.object->name() != name || !b->interactable || layout_.tappable(*b)) continue;
            const std::string over = layout_.covered_by(*b);
            if (!over.empty()) return e.object->path() + " under " + over;
        }
    return "";
}

engine::Button* ScreenButtons::find(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        for (const engine::UiLayout::Element& e : layout_.elements())
            if (engine::Button* b = e.button.get(); b && e.object->name() == name && tappable(*b)) return b;
    return nullptr;
}

engine::Button* ScreenButtons::find_under(const engine::SceneObject& parent, const std::string& name) const {
    for (const engine::UiLayout::Element& e : layout_.elements()) {
        engine::Button* b = e.button.get();
        if (!b || e.object->name() != name) continue;
        for (const engine::SceneObject* p = e.object->parent(); p; p = p->parent())
            if (p == &parent) return tappable(*b) ? b : nullptr;
    }
    return nullptr;
}

// ---- the player ---------------------------------------------------------------------------------

namespace {

constexpr double kNoviceHold = 0.1, kNoviceReaction = 0.3;

}  // namespace

Driver::Driver(DriverGoal goal)
    : goal_(goal), hands_(goal.novice ? kNoviceHold : kFrame, goal.novice ? kNoviceReaction : 0) {}

bool Driver::reacted(const std::string& seen) {
    const double now = static_cast<double>(frame_) * kFrame;
    if (seen != seen_) {
        seen_ = seen;
        seen_since_ = now;
    }
    return now - seen_since_ + 1e-9 >= (goal_.novice ? kNoviceReaction : 0);
}

bool Driver::ads(const ScreenButtons& screen) {
    const engine::UiLayout& layout = screen.layout();
    const engine::ScreenAds& ads = layout.ads();
    if (!ads.full_screen && !ads.consent) return false;
    vehicle_.brake = 1;
    if (!tap_ad_ || settle_ > 0) return true;
    if (ads.full_screen) {
        // The close button, once the ad says it may be closed.
        set_step("full-screen ad");
        if (!ads.full_screen->finished || !reacted("ad close")) return true;
        last_tap_ = "the ad's close button";
        tap_ad_(AdTap::Close);
    } else {
        set_step("consent form");
        if (!ads.consent->answerable || !reacted("consent")) return true;
        last_tap_ = "Consent";
        tap_ad_(AdTap::Consent);
    }
    settle_ = 0.5;
    return true;
}

void Driver::set_step(const std::string& name) {
    if (name == step_name_) return;
    step_name_ = name;
    ++step_count_;
}

bool Driver::tap(engine::Button* button) {
    if (!button || !tap_) return false;
    if (!reacted(button->object().path())) return false;  // seen; the finger is on its way
    waiting_ = 0;
    last_tap_ = button->object().name();
    tap_(*button);
    settle_ = 0.5;  // as a person waits to see what a tap did
    return true;
}

void Driver::step(engine::Engine& engine) {
    // A person looks a few times a second, not every frame: between looks the wish is held.
    const double now = static_cast<double>(frame_) * kFrame;
    if (frame_++ % kLookEvery == 0) {
        look(engine);
        hands_.want(vehicle_, walk_, now);
    }
    vehicle_kit::VehicleInput keys;
    vehicle_kit::WalkInput walk_keys;
    hands_.press(now, kFrame, keys, walk_keys);
    vehicle_kit::driver_input().set_vehicle(keys);
    vehicle_kit::driver_input().set_walk(walk_keys);
}

void Driver::look(engine::Engine& engine) {
    settle_ = std::max(0.0, settle_ - kLook);
    vehicle_ = {};
    walk_ = {};
    const ScreenButtons screen(engine);
    if (ads(screen)) return;
    const std::string& scene = engine.scene_name();
    if (scene == "Gameplay") {
        gameplay(engine, screen);
    } else {
        in_level_ = false;
        away_ = true;
        if (scene == "LevelSelection")
            level_selection(engine, screen);
        else
            menus(engine, screen);
    }
}

void Driver::menus(engine::Engine& engine, const ScreenButtons& screen) {
    set_step("scene " + engine.scene_name());
    if (settle_ > 0) return;
    // Splash: nothing to tap; the main menu and the vehicle selection: play with the truck shown.
    tap(screen.find({"PlayButton"}));
}

void Driver::level_selection(engine::Engine&, const ScreenButtons& screen) {
    set_step("scene LevelSelection");
    if (settle_ > 0) return;
    const int mode = wanted_mode();
    const bool panel_modes = mode == 1 || mode == 5 || mode == 6;
    // The mode buttons, while they show.
    for (const engine::UiLayout::Element& e : screen.layout().elements()) {
        if (e.object->name() != "Mode" + std::to_string(mode) || !screen.shown(*e.object)) continue;
        pick_mode(*e.object, screen);
        if (!panel_modes) level_ = 0, offered_levels_ = 1;
        return;
    }
    if (!panel_modes) return;
    // The level tiles: buttons labelled with their number; a tile whose lock shows is closed.
    std::vector<engine::Button*> tiles;
    for (const engine::UiLayout::Element& e : screen.layout().elements()) {
        engine::Button* b = e.button.get();
        const int number = b ? tile_number(*e.object, screen) : 0;
        if (number <= 0 || number > 100) continue;
        if (tiles.size() < static_cast<std::size_t>(number)) tiles.resize(static_cast<std::size_t>(number));
        tiles[static_cast<std::size_t>(number - 1)] = b;
    }
    if (!tiles.empty()) offered_levels_ = static_cast<int>(tiles.size());
    trace_ = "level tiles " + std::to_string(tiles.size()) + ", open:";
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i] && screen.tappable(*tiles[i]) && !lock_shown(tiles[i]->object(), screen))
            trace_ += " " + std::to_string(i + 1);
    if (!tiles.empty() && tiles[0]) trace_ += "; tile 1 under: " + screen.layout().covered_by(*tiles[0]);
    // The wanted level if it is open, else the highest open one before it (played first).
    const int wanted = on_detour() ? detour_until_ - 1 : goal_.level;
    for (int i = std::min(wanted, offered_levels_ - 1); i >= 0 && !tiles.empty(); --i) {
        engine::Button* b = tiles[static_cast<std::size_t>(i)];
        if (b && screen.tappable(*b) && !lock_shown(b->object(), screen)) {
            level_ = i;
            by_menu_ = false;
            detour_level_ = on_detour();
            tap(b);
            return;
        }
    }
    // A loading screen may cover the panel for a while after a tap.
    if ((waiting_ += kLook) < kPatience) return;
    stuck_ = "no level of mode " + std::to_string(mode) + " can be tapped on the selection screen";
}

void Driver::pick_mode(const engine::SceneObject& button, const ScreenButtons& screen) {
    const int mode = wanted_mode();
    const engine::SceneObject* lock = lock_shown(button, screen);
    mode_locked_ = lock != nullptr;
    // A lock that is a button of its own opens the mode when tapped, as a player finds out. When
    // it stays shut (no video to watch) and its words ask for a career level, play that first.
    if (engine::Button* open = lock ? lock->get_component<engine::Button>() : nullptr;
        open && screen.tappable(*open)) {
        if ((lock_wait_ += kLook) > kPatience) {
            if (const int asked = career_level_asked(*lock, screen); asked > 0 && mode != 1) {
                detour_until_ = asked;
                lock_wait_ = 0;
                mode_locked_ = false;
                return;
            }
        }
        tap(open);
        return;
    }
    lock_wait_ = 0;
    engine::Button* b = lock ? nullptr : button.get_component<engine::Button>();
    if (b && screen.tappable(*b)) {
        by_menu_ = false;  // the way back from the last level ends here
        tap(b);
        return;
    }
    if ((waiting_ += kLook) < kPatience) return;
    stuck_ = mode_locked_ ? "mode " + std::to_string(mode) + " is locked on the selection screen"
                          : "mode " + std::to_string(mode) + " cannot be tapped on the selection screen";
}

// The shown lock over a tile or a mode button (a child named "Lock"), or nullptr.
const engine::SceneObject* Driver::lock_shown(const engine::SceneObject& button,
                                              const ScreenButtons& screen) {
    for (const engine::SceneObject* c : button.children())
        if (c->name() == "Lock" && screen.shown(*c)) return c;
    return nullptr;
}

int Driver::career_level_asked(const engine::SceneObject& lock, const ScreenButtons& screen) {
    static constexpr std::string_view kAsk = "career level ";
    for (const engine::SceneObject* c : lock.children()) {
        const auto* label = c->get_component<engine::TextLabel>();
        if (!label || !screen.shown(*c)) continue;
        const std::size_t at = label->text.find(kAsk);
        if (at == std::string::npos) continue;
        const int n = std::atoi(label->text.c_str() + at + kAsk.size());
        if (n > 0 && n <= 100) return n;
    }
    return 0;
}

// The number a tile shows on its label, 0 when it shows none.
int Driver::tile_number(const engine::SceneObject& button, const ScreenButtons& screen) {
    for (const engine::SceneObject* c : button.children()) {
        const auto* label = c->get_component<engine::TextLabel>();
        if (!label || !label->enabled() || !screen.shown(*c) || label->text.empty() ||
            label->text.size() > 3 || !std::all_of(label->text.begin(), label->text.end(), [](char ch) {
                return ch >= '0' && ch <= '9';
            }))
            continue;
        return std::stoi(label->text);
    }
    return 0;
}

// The texts a level ends with: its completion panel (the walk's own panel; for free driving, the
// note that every mission is done) or its failure panel.
LevelOutcome Driver::outcome_shown(const DriverView& view) const {
    if (view.shows("Level Failed")) return LevelOutcome::Failed;
    if (view.shows("Level Complete!") || view.shows("Level Complete") || view.shows("Walk complete"))
        return LevelOutcome::Completed;
    if ((goal_.mode == 2 || goal_.mode == 3) && view.shows("All missions done"))
        return LevelOutcome::Completed;
    return LevelOutcome::Playing;
}

void Driver::start_level(engine::Engine& engine) {
    in_level_ = true;
    away_ = false;
    level_scene_ = engine::Ref<engine::SceneObject>(engine.roots().front());
    outcome_ = LevelOutcome::Playing;
    want_next_ = false;
    stalled_ = reversing_ = detour_ = no_progress_ = 0;
    turning_ = 0;
    best_distance_ = 1e9f;
    lift_trim_ = 0;
    rings_age_ = 0;
    hands_.release_all();
    sightings_ = {};
    set_step("level start");
}

void Driver::gameplay(engine::Engine& engine, const ScreenButtons& screen) {
    if (engine.roots().empty()) return;
    if (!in_level_) {
        // Back to the main menu for the next level: the panel's Menu, or pause and then Menu.
        if (by_menu_) {
            engine::Button* b = screen.find({"Menu"});
            if (settle_ <= 0) tap(b ? b : screen.find({"PauseButton"}));
            return;
        }
        // A finished level stays on screen until another scene has come and gone.
        if (!away_ && level_scene_.get()) return;
        start_level(engine);
    }
    const DriverView view(engine, screen, sightings_, kLook);
    if (outcome_ == LevelOutcome::Playing) outcome_ = outcome_shown(view);
    if (outcome_ != LevelOutcome::Playing) {
        set_step(outcome_ == LevelOutcome::Completed ? "level complete" : "level failed");
        // On to the next level by the panel's Menu and the selection screen, where its tile says
        // which level it is (Next leads on without saying which level it opens).
        if (want_next_ && settle_ <= 0 && outcome_ == LevelOutcome::Completed) {
            if (tap(screen.find({"Menu"}))) {
                want_next_ = false;
                in_level_ = false;
                by_menu_ = true;
                // A career level played on the way to another mode leaves that mode's goal alone.
                if (!detour_level_) goal_.level = level_ + 1;
            }
        }
        vehicle_.brake = 1;
        return;
    }
    if (settle_ <= 0) {
        if (engine::Button* b = screen.find(kGameplayButtons)) {
            set_step("tap " + b->object().name());
            tap(b);
            return;
        }
        covered_ = screen.covered_by(kGameplayButtons);
    }
    find_controls();
    if (vehicle_kit::CharacterController* walker = live(walker_)) {
        walk(walker->object(), view);
        return;
    }
    go(view);
}

// On foot: along the route line to where it ends (the truck's door, a lamb, a gate).
void Driver::walk(engine::SceneObject& character, const DriverView& view) {
    const std::vector<Vec3>& route = view.route();
    if (route.size() < 2) {
        set_step("wait");
        return;
    }
    const Vec3 goal = route.back();
    set_step("walk to " + fmt(goal));
    float left = 0;
    Vec3 aim = route_look_ahead(route, character.position(), 2.5f, left);
    if (left < 1) aim = goal;
    walk_to(character, aim, goal);
    if (character.position().y < kBelowTheWorld)
        stuck_ = character.name() + " fell out of the world at " + fmt(character.position());
    trace_ =
        "at " + fmt(character.position()) + " to " + fmt(goal) + " route " + std::to_string(route.size());
}

// In a vehicle: along the route line; its last metres to the marker drawn where it ends.
void Driver::go(const DriverView& view) {
    std::vector<Vec3> route = view.route();
    if (route.size() < 2) {
        set_step("wait");
        vehicle_.brake = 1;
        return;
    }
    const auto marker = view.marker_near(route.back(), 15);
    const Vec3 goal = marker ? marker->position : route.back();
    set_step("go to " + fmt(goal));
    if (flat_distance(route.back(), goal) > 2) route.push_back(goal);
    if (auto* heli = live(heli_)) {
        // Down into the objective's volume, the craft's middle a metre over the marker.
        fly_to(heli->object(), goal, goal.y + 1);
    } else if (auto* boat = live(boat_)) {
        route.front() = boat->object().position();
        drive_along(boat->object(), boat->speed(), 45, 30, route, kLook);
    } else if (auto* truck = vehicle_kit::DrivingController::in_play()) {
        const Vec3 at = truck->object().position();
        // Off the roads far from the objective (after a wide turn, say): back to the nearest road
        // first, not across the fields.
        Vec3 road;
        if (flat_distance(at, goal) > 25 && !navigation::nearest_point(at, 3, road) &&
            navigation::nearest_point(at, 40, road))
            route = {at, road + (road - at).normalized() * 4.f};
        drive_along(truck->object(), truck->speed(), truck->top_speed, truck->max_steer_angle, route, kLook);
    }
}

// The walking character, helicopter and boat in play (they come and go with the level's steps);
// with the helicopter, the rings its mission shows around it, looked for once a second.
void Driver::find_controls() {
    using vehicle_kit::CraftController;
    walker_ = CraftController::in_play<vehicle_kit::CharacterController>();
    heli_ = CraftController::in_play<vehicle_kit::HelicopterController>();
    boat_ = CraftController::in_play<vehicle_kit::BoatController>();
    if ((rings_age_ -= kLook) > 0) return;
    rings_age_ = 1.0;
    rings_.clear();
    const vehicle_kit::HelicopterController* heli = heli_.get();
    const engine::SceneObject* mission = heli ? heli->object().parent() : nullptr;
    if (!mission) return;
    std::vector<engine::SceneObject*> found;
    tagged_children(*mission, "chkpoint", found);
    for (engine::SceneObject* ring : found) rings_.emplace_back(ring);
}

void Driver::walk_to(engine::SceneObject& character, const Vec3& aim, const Vec3& goal) {
    const float distance = flat_distance(character.position(), goal);
    if (detour_ > 0) {
        // Round what is in the way: a quarter turn, a few steps, then on towards the target.
        detour_ -= kLook;
        walk_.forward = 1;
        walk_.turn = detour_ > 1.2 ? detour_side_ : 0;
        return;
    }
    const float angle = flat_angle_to(character, aim);
    walk_.turn = std::clamp(angle * 2, -1.f, 1.f);
    walk_.forward = std::abs(angle) < 1.0f ? 1.f : 0.2f;
    if (distance < 0.8f) walk_.forward = 0;
    // Walking and getting no nearer: something stands in the way.
    if (walk_.forward <= 0.5f || distance < best_distance_ - 0.3f) {
        no_progress_ = 0;
        best_distance_ = distance;
    } else if ((no_progress_ += kLook) > 2) {
        no_progress_ = 0;
        best_distance_ = 1e9f;
        detour_ = 2.0;
        detour_side_ = -detour_side_;
    }
}

void Driver::drive_along(engine::SceneObject& vehicle, float speed_kmh, float top_kmh, float max_steer_deg,
                         const std::vector<Vec3>& route, double dt) {
    const Vec3 p = vehicle.position();
    if (p.y < kBelowTheWorld) stuck_ = vehicle.name() + " fell out of the world at " + fmt(p);
    const float speed = std::abs(speed_kmh) / 3.6f;
    float remaining = 0;
    const Vec3 aim = route_look_ahead(route, p, std::clamp(6 + speed * 0.9f, 6.f, 25.f), remaining);
    const float to_end = remaining + 0;
    const float angle = flat_angle_to(vehicle, aim);
    // Into the objective: slow enough to stop on it; round bends: slower the sharper.
    float want = std::min(top_kmh * (goal_.novice ? 0.7f : 0.75f),
                          10 + 3.6f * std::sqrt(2 * 2.5f * std::max(0.f, to_end - 3)));
    want *= 1 - 0.6f * std::min(1.f, std::abs(angle) / 1.2f);
    const float steer = std::clamp(angle / (max_steer_deg * kPi / 180), -1.f, 1.f);

    trace_ = "at " + fmt(p) + " aim " + fmt(aim) + " left " + std::to_string(int(to_end)) + " m  " +
             std::to_string(int(speed_kmh)) + "/" + std::to_string(int(want)) + " km/h";
    if (reversing_ > 0) {
        reversing_ -= dt;
        vehicle_.brake = 1;  // held at a stop, the brake drives backwards
        vehicle_.steer = reverse_steer_;
        if (reversing_ <= 0) detour_ = 2.0;
        return;
    }
    if (detour_ > 0) {
        // Then ahead with the nose turned away from what stopped it.
        detour_ -= dt;
        vehicle_.throttle = 0.5f;
        vehicle_.steer = -reverse_steer_;
        return;
    }
    // The way on lies behind: turn round in short legs, ahead on one lock and back on the other,
    // each leg until the road's edge comes near (as on a narrow road) or a few seconds pass.
    if (turning_ != 0 || (std::abs(angle) > 1.75f && std::abs(speed_kmh) < 15 && to_end > 10)) {
        if (std::abs(angle) < 0.9f) {
            turning_ = 0;
        } else {
            if (turning_ == 0) turning_ = 1, turn_leg_ = 0;
            turn_leg_ += dt;
            const Vec3 way =
                Vec3{vehicle.forward().x, 0, vehicle.forward().z}.normalized() * (turning_ * 5.f);
            Vec3 road;
            const bool edge = turn_leg_ > 0.6 && !navigation::nearest_point(p + way, 1.5f, road);
            if (turn_leg_ > 3.0 || edge) turning_ = -turning_, turn_leg_ = 0;
            const float side = angle > 0 ? 1.f : -1.f;
            if (turning_ > 0) {
                vehicle_.throttle = 0.5f;
                vehicle_.steer = side;
            } else {
                vehicle_.brake = 1;  // held at a stop, the brake drives backwards
                vehicle_.steer = -side;
            }
            trace_ += turning_ > 0 ? "  turning round, ahead" : "  turning round, back";
            return;
        }
    }
    vehicle_.steer = steer;
    if (to_end < 2.5f) {
        vehicle_.brake = 1;
        stalled_ = 0;
        return;
    }
    if (speed_kmh < want) {
        vehicle_.throttle = std::clamp((want - speed_kmh) / 12, 0.25f, 1.f);
    } else if (speed_kmh > want + 4) {
        vehicle_.brake = std::clamp((speed_kmh - want) / 20, 0.f, 1.f);
    }
    // A new player keeps well under the vehicle's top speed.
    if (goal_.novice && speed_kmh >= 0.8f * top_kmh) vehicle_.throttle = 0;
    // Throttle held and the vehicle does not move: back up with the wheels turned the other way.
    stalled_ = vehicle_.throttle > 0.2f && std::abs(speed_kmh) < 2 ? stalled_ + dt : 0;
    if (stalled_ > 2.5) {
        stalled_ = 0;
        reversing_ = 2.5;
        // Turned one way and then the other on repeated stops.
        reverse_steer_ = (steer > 0) != (++stops_ % 2 == 0) ? -1.f : 1.f;
    }
}

// The ground under and around the craft: the highest static surface a few metres to each side
// (straight down the ray would meet the craft or its load).
float Driver::ground_near(const Vec3& p) const {
    float ground = kBelowTheWorld;
    for (const Vec3 d : {Vec3{8, 0, 0}, Vec3{-8, 0, 0}, Vec3{0, 0, 8}, Vec3{0, 0, -8}}) {
        physics::RaycastHit hit;
        if (physics::raycast(p + d + Vec3{0, 300, 0}, {0, -1, 0}, 600, hit) && hit.collider &&
            !hit.collider->attached_body())
            ground = std::max(ground, hit.point.y);
    }
    return ground;
}

void Driver::fly_to(engine::SceneObject& craft, const Vec3& goal, float arrive_y) {
    const Vec3 p = craft.position();
    if (p.y < kBelowTheWorld) stuck_ = craft.name() + " fell out of the world at " + fmt(p);
    Vec3 v;
    if (auto* body = craft.get_component<physics::PhysicsBody>()) v = body->velocity();
    // The next ring on the way: the nearest one still shown as not passed that lies nearer the
    // objective than the craft does.
    Vec3 aim = goal;
    const float to_goal = flat_distance(p, aim);
    const engine::SceneObject* ring = nullptr;
    for (const engine::Ref<engine::SceneObject>& r : rings_) {
        const engine::SceneObject* o = r.get();
        const engine::SceneObject* unpassed = o ? o->child(0) : nullptr;
        if (!unpassed || !unpassed->active_self() || flat_distance(o->position(), aim) >= to_goal) continue;
        if (!ring || flat_distance(p, o->position()) < flat_distance(p, ring->position())) ring = o;
    }
    const float ground = ground_near(p);
    const float cruise = std::max(ground, aim.y) + kCruiseHeight;
    float want_y = cruise;
    if (ring) {
        aim = ring->position();
        want_y = aim.y;  // through the middle
    } else {
        // Over the objective: down to the height asked for.
        const float d = flat_distance(p, aim);
        want_y = d < 12 ? arrive_y : d < 35 ? arrive_y + (cruise - arrive_y) * (d - 12) / 23 : cruise;
    }
    const float d = flat_distance(p, aim);
    trace_ = "at " + fmt(p) + " to " + fmt(aim) + (ring ? " (ring)" : "") + " height " +
             std::to_string(int(want_y)) + " speed " + std::to_string(int(std::hypot(v.x, v.z)));
    // Height: the collective, with a slow trim for the weight of a load.
    const float climb = want_y - p.y;
    lift_trim_ = std::clamp(lift_trim_ + climb * 0.004f, -0.3f, 0.4f);
    vehicle_.lift = std::clamp(climb * 0.3f - v.y * 0.6f + lift_trim_, -1.f, 1.f);
    // Heading: turn to the aim; forward speed by pitching, slower near the aim and while far
    // below the height wanted (a load comes off the ground before the craft moves on).
    const float angle = flat_angle_to(craft, aim);
    vehicle_.steer = std::clamp(angle * 1.5f, -1.f, 1.f);
    const Vec3 ahead = Vec3{craft.forward().x, 0, craft.forward().z}.normalized();
    const float forward_speed = engine::dot(v, ahead);
    float want_speed = std::min(kFlightSpeed, ring ? 8 + d * 0.3f : d * 0.35f);
    if (climb > 4) want_speed *= std::clamp(1 - (climb - 4) / 6, 0.f, 1.f);
    if (std::abs(angle) > 0.5f) want_speed = std::min(want_speed, 2.f);
    if (forward_speed < want_speed)
        vehicle_.throttle = std::clamp((want_speed - forward_speed) * 0.25f, 0.f, 1.f);
    else if (forward_speed > want_speed + 1)
        vehicle_.brake = std::clamp((forward_speed - want_speed) * 0.2f, 0.f, 1.f);
    // On its side or upside down on the ground: no flying on from there.
    if (craft.up().y < 0.3f && p.y < ground + 3) stuck_ = craft.name() + " crashed at " + fmt(p);
}

}  // namespace app

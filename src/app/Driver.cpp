#include "app/Driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameplay/GameController.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "progress/SaveData.h"
#include "scene/MapLine.h"
#include "selection/Level_Selections.h"

namespace app {

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265f;
constexpr float kRefWidth = 1280, kRefHeight = 720;
constexpr double kFrame = kPlayerFrame;
constexpr int kLookEvery = 2;  // frames between two looks at the screen
constexpr double kLook = kLookEvery * kFrame;
constexpr float kBelowTheWorld = -60;  // metres: no ground or sea bed lies this low
constexpr double kFreeModeIdle = 20;   // seconds with no route in free mode after its missions
constexpr double kPatience = 10;       // seconds a player waits for a button before giving up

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

engine::SceneObject* shown_object(const engine::Ref<engine::SceneObject>& ref) {
    engine::SceneObject* o = ref.get();
    return o && o->active_in_hierarchy() ? o : nullptr;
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

ScreenButtons::ScreenButtons(const engine::Engine& engine) {
    // Room for as many elements as the last screen had: a look is made every other frame.
    static std::size_t last_size = 64;
    nodes_.reserve(last_size);
    const ScreenRect screen{0, 0, kRefWidth, kRefHeight};
    // Canvases are roots, or children of a plain root (a prefab's own canvas); the world's
    // trees below them hold no screen elements.
    for (const engine::SceneObject* root : engine.roots()) {
        if (!root->active_self()) continue;
        if (root->get_component<engine::RectLayout>()) {
            walk(*root, screen, -1, false);
            continue;
        }
        for (const engine::SceneObject* c : root->children())
            if (c->active_self() && c->get_component<engine::RectLayout>()) walk(*c, screen, -1, false);
    }
    // The ad networks draw over the game: a full-screen ad or the consent form takes every press,
    // a banner the presses on it.
    namespace ads = platform::ads;
    blocked_ = ads::AdNetworks::overlay().has_value() || ads::AdNetworks::consent_form().has_value();
    for (const ads::BannerInfo& b : ads::AdNetworks::banners()) {
        if (!b.visible || !b.loaded) continue;
        const float w = static_cast<float>(b.size.Width) * 1.5f, h = static_cast<float>(b.size.Height) * 1.5f;
        using P = ads::AdPosition;
        const bool left = b.position == P::TopLeft || b.position == P::BottomLeft;
        const bool right = b.position == P::TopRight || b.position == P::BottomRight;
        const bool bottom =
            b.position == P::Bottom || b.position == P::BottomLeft || b.position == P::BottomRight;
        const float x = left ? 0 : right ? kRefWidth - w : (kRefWidth - w) / 2;
        const float y = bottom ? kRefHeight - h : b.position == P::Center ? (kRefHeight - h) / 2 : 0;
        nodes_.push_back({nullptr, {x, y, w, h}, true, -1, nullptr});
    }
    last_size = std::max(last_size, nodes_.size());
}

// The window's layout: anchors and pivot count from the bottom left, sizes in reference pixels,
// a root with a layout is a canvas over the whole screen, later elements lie on top.
void ScreenButtons::walk(const engine::SceneObject& o, ScreenRect parent, int handler, bool in_canvas) {
    ScreenRect r = parent;
    const auto* layout = o.get_component<engine::RectLayout>();
    if (layout && !in_canvas) {
        in_canvas = true;
    } else if (layout) {
        const float ax0 = parent.x + parent.w * layout->anchor_min.x,
                    ax1 = parent.x + parent.w * layout->anchor_max.x;
        const float ay0 = parent.y + parent.h * (1 - layout->anchor_min.y);
        const float ay1 = parent.y + parent.h * (1 - layout->anchor_max.y);
        const float w = (ax1 - ax0) + layout->size.x, h = (ay0 - ay1) + layout->size.y;
        const float px = ax0 + (ax1 - ax0) * layout->pivot.x + layout->anchored_position.x;
        const float py = ay0 - (ay0 - ay1) * layout->pivot.y - layout->anchored_position.y;
        r = {px - w * layout->pivot.x, py - h * (1 - layout->pivot.y), w, h};
    }
    if (!in_canvas) {
        for (const engine::SceneObject* c : o.children())
            if (c->active_self()) walk(*c, r, handler, false);
        return;
    }
    auto* button = o.get_component<engine::Button>();
    if (button && !button->enabled()) button = nullptr;
    auto* slider = o.get_component<engine::Slider>();
    if (slider && !slider->enabled()) slider = nullptr;
    const int index = static_cast<int>(nodes_.size());
    if (button || slider) handler = index;
    const auto* image = o.get_component<engine::Image>();
    const bool target = (image && image->enabled() && image->raycast_target) || button || slider;
    nodes_.push_back({&o, r, target, handler, button});
    for (const engine::SceneObject* c : o.children())
        if (c->active_self()) walk(*c, r, handler, true);
}

std::optional<ScreenRect> ScreenButtons::rect_of(const engine::Button& button) const {
    for (const Node& n : nodes_)
        if (n.button == &button) return n.rect;
    return std::nullopt;
}

bool ScreenButtons::shown(const engine::SceneObject& object) const {
    for (const Node& n : nodes_)
        if (n.object && n.object == &object)
            return n.rect.w > 0 && n.rect.h > 0 && n.rect.x < kRefWidth && n.rect.y < kRefHeight &&
                   n.rect.x + n.rect.w > 0 && n.rect.y + n.rect.h > 0;
    return false;
}

bool ScreenButtons::tappable(const engine::Button& button) const {
    if (blocked_ || !button.interactable || !button.enabled()) return false;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].button != &button) continue;
        const ScreenRect& r = nodes_[i].rect;
        const float cx = std::clamp(r.x + r.w / 2, 0.f, kRefWidth - 1),
                    cy = std::clamp(r.y + r.h / 2, 0.f, kRefHeight - 1);
        if (!shown(*nodes_[i].object) || !r.contains(cx, cy)) return false;
        // The topmost element taking presses there must hand the press to this button.
        for (auto j = static_cast<int>(nodes_.size()) - 1; j >= 0; --j) {
            const Node& n = nodes_[static_cast<std::size_t>(j)];
            if (n.target && n.rect.contains(cx, cy)) return n.handler == static_cast<int>(i);
        }
        return false;
    }
    return false;
}

std::string ScreenButtons::covered_by(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const Node& n = nodes_[i];
            if (!n.button || n.object->name() != name || !n.button->interactable || tappable(*n.button))
                continue;
            const float cx = n.rect.x + n.rect.w / 2, cy = n.rect.y + n.rect.h / 2;
            if (blocked_) return n.object->path() + " under a full-screen ad";
            for (auto j = static_cast<int>(nodes_.size()) - 1; j >= 0; --j) {
                const Node& top = nodes_[static_cast<std::size_t>(j)];
                if (top.target && top.rect.contains(cx, cy))
                    return n.object->path() + " under " + (top.object ? top.object->path() : "an ad banner");
            }
        }
    return "";
}

engine::Button* ScreenButtons::find(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        for (const Node& n : nodes_)
            if (n.button && n.object->name() == name && tappable(*n.button)) return n.button;
    return nullptr;
}

engine::Button* ScreenButtons::find_under(const engine::SceneObject& parent, const std::string& name) const {
    for (const Node& n : nodes_) {
        if (!n.button || n.object->name() != name) continue;
        for (const engine::SceneObject* p = n.object->parent(); p; p = p->parent())
            if (p == &parent) return tappable(*n.button) ? n.button : nullptr;
    }
    return nullptr;
}

// ---- the player ---------------------------------------------------------------------------------

Driver::Driver(DriverGoal goal) : goal_(goal) {}

void Driver::go_to_level_by_menu(int level) {
    goal_.level = level;
    by_menu_ = true;
    in_level_ = false;
    left_level_ = GameController::instance;
}

void Driver::set_step(const std::string& name) {
    if (name == step_name_) return;
    step_name_ = name;
    ++step_count_;
}

bool Driver::tap(engine::Button* button) {
    if (!button || !tap_) return false;
    waiting_ = 0;
    last_tap_ = button->object().name();
    tap_(*button);
    settle_ = 0.5;  // as a person waits to see what a tap did
    return true;
}

void Driver::step(engine::Engine& engine) {
    // A person reacts a few times a second, not every frame: between looks the input is held.
    if (frame_++ % kLookEvery != 0) return;
    settle_ = std::max(0.0, settle_ - kLook);
    vehicle_ = {};
    walk_ = {};
    const ScreenButtons screen(engine);
    const std::string& scene = engine.scene_name();
    if (scene == "Gameplay") {
        gameplay(engine, screen);
    } else {
        in_level_ = false;
        if (scene == "LevelSelection")
            level_selection(engine, screen);
        else
            menus(engine, screen);
    }
    vehicle_kit::driver_input().set_vehicle(vehicle_);
    vehicle_kit::driver_input().set_walk(walk_);
}

void Driver::menus(engine::Engine& engine, const ScreenButtons& screen) {
    set_step("scene " + engine.scene_name());
    if (settle_ > 0) return;
    // Splash: nothing to tap; the main menu and the vehicle selection: play with the truck shown.
    tap(screen.find({"PlayButton"}));
}

void Driver::level_selection(engine::Engine& engine, const ScreenButtons& screen) {
    set_step("scene LevelSelection");
    Level_Selections* selection = Level_Selections::instance.get();
    if (!selection || settle_ > 0) return;
    const int mode = goal_.mode;
    const bool panel_modes = mode == 1 || mode == 5 || mode == 6;
    const auto& buttons = mode == 1   ? selection->LevelButtons
                          : mode == 5 ? selection->LevelButtonsShip
                                      : selection->LevelButtonsStory;
    offered_levels_ =
        panel_modes ? std::min<int>(selection->PlayableLevels, static_cast<int>(buttons.size())) : 1;
    if (engine::SceneObject* modes = selection->ModeSelection.get(); modes && modes->active_in_hierarchy()) {
        engine::Button* b = screen.find_under(*modes, "Mode" + std::to_string(mode));
        // A mode whose lock shows is not offered to this player yet.
        engine::SceneObject* lock = mode == 3   ? selection->mode3Locked.get()
                                    : mode == 4 ? selection->mode4locked.get()
                                                : nullptr;
        mode_locked_ = lock && lock->active_in_hierarchy();
        if (mode_locked_) {
            // A lock that is a button of its own opens the mode when tapped, as a player finds out.
            if (engine::Button* open = screen.find_under(*lock->parent(), lock->name())) {
                tap(open);
                return;
            }
            b = nullptr;
        }
        if (!b) {
            if ((waiting_ += kLook) < kPatience) return;
            stuck_ = mode_locked_
                         ? "mode " + std::to_string(mode) + " is locked on the selection screen"
                         : "mode " + std::to_string(mode) + " cannot be tapped on the selection screen";
            return;
        }
        if (!panel_modes) level_ = 0;
        tap(b);
        return;
    }
    if (!panel_modes) return;
    // The wanted level if it is open, else the highest open one before it (played first).
    for (int i = std::min(goal_.level, offered_levels_ - 1); i >= 0; --i) {
        engine::Button* b = buttons[static_cast<std::size_t>(i)].get();
        if (b && screen.tappable(*b)) {
            level_ = i;
            by_menu_ = false;
            tap(b);
            return;
        }
    }
    // A loading screen may cover the panel for a while after a tap.
    if ((waiting_ += kLook) < kPatience) return;
    stuck_ = "no level of mode " + std::to_string(mode) + " can be tapped on the selection screen";
}

void Driver::gameplay(engine::Engine& engine, const ScreenButtons& screen) {
    GameController* game = GameController::instance.get();
    if (!game) return;
    if (!in_level_) {
        // Back to the main menu for a level Next does not lead to: pause, then Menu.
        if (by_menu_) {
            if (settle_ <= 0 && !tap(screen.find({"Menu"}))) tap(screen.find({"PauseButton"}));
            return;
        }
        // After Next the finished level stays on screen until the loading screen has loaded the
        // gameplay scene again.
        if (left_level_.get() == game) return;
        in_level_ = true;
        outcome_ = LevelOutcome::Playing;
        want_next_ = false;
        stalled_ = reversing_ = free_idle_ = detour_ = no_progress_ = 0;
        best_distance_ = 1e9f;
        routes_followed_ = 0;
        had_target_ = false;
        const SaveData& save = SaveData::Instance();
        if (goal_.mode == 1) level_ = save.CurrentLevel;
        if (goal_.mode == 5) level_ = save.CurrentLevelShip;
        if (goal_.mode == 6) level_ = save.CurrentLevelHeleped;
        set_step("level start");
    }
    const Game_Dialogues& ui = game->Game_Elements;
    if (outcome_ == LevelOutcome::Playing) {
        if (shown_object(ui.LevelComplete) || shown_object(ui.levelCompleteText))
            outcome_ = LevelOutcome::Completed;
        if (shown_object(ui.LevelFailed) || shown_object(ui.levelFailedText)) outcome_ = LevelOutcome::Failed;
    }
    if (outcome_ != LevelOutcome::Playing) {
        set_step(outcome_ == LevelOutcome::Completed ? "level complete" : "level failed");
        if (want_next_ && settle_ <= 0 && outcome_ == LevelOutcome::Completed) {
            if (engine::SceneObject* panel = shown_object(ui.LevelComplete))
                if (tap(screen.find_under(*panel, "Next"))) {
                    want_next_ = false;
                    in_level_ = false;
                    left_level_ = game;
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
    MapLine* map = MapLine::instance.get();
    engine::SceneObject* target = map ? map->target.get() : nullptr;
    std::vector<Vec3> route;
    if (map)
        if (auto* line = map->object().get_component<engine::LineRenderer>()) route = line->positions;

    find_controls();
    if (auto* walker = live(walker_)) {
        // On foot the way leads to the objective when it is nearer than the truck; else to the
        // truck, which is how a player on foot gets anywhere far.
        engine::SceneObject* to = target;
        if (engine::SceneObject* truck = game->Activeplayer.get(); truck && truck->active_in_hierarchy()) {
            // The truck's door, where the enter button shows; the truck itself when it has none.
            engine::SceneObject* door = tagged_child(*truck, "TruckEnter");
            if (!door) door = truck;
            const Vec3 at = walker->object().position();
            if (!to || to == truck || flat_distance(at, door->position()) < flat_distance(at, to->position()))
                to = door;
        }
        set_step(std::string("walk to ") + (to ? to->name() : "nothing"));
        if (to) walk_to(walker->object(), to->position());
        if (walker->object().position().y < kBelowTheWorld)
            stuck_ =
                walker->object().name() + " fell out of the world at " + fmt(walker->object().position());
        if (to) trace_ = {true, false, walker->object().position(), to->position()};
        return;
    }
    if (!target) {
        set_step("wait");
        vehicle_.brake = 1;
        // Free driving (mode 2, and mode 3 on its set-up) has no completion panel: it is done once the route
        // has led through the missions and has nowhere more to lead.
        if ((goal_.mode == 2 || goal_.mode == 3) && routes_followed_ > 0 &&
            (free_idle_ += kLook) > kFreeModeIdle)
            outcome_ = LevelOutcome::Completed;
        had_target_ = false;
        return;
    }
    free_idle_ = 0;
    if (!had_target_) ++routes_followed_;
    had_target_ = true;
    set_step("go to " + target->name());
    if (route.size() < 2) route = {Vec3{}, target->position()};
    if (auto* heli = live(heli_)) {
        fly_to(heli->object(), target->position(), kLook);
    } else if (auto* boat = live(boat_)) {
        route.front() = boat->object().position();
        drive_along(boat->object(), boat->speed(), 45, 30, route, kLook);
    } else if (auto* truck = vehicle_kit::DrivingController::in_play()) {
        if (route.size() == 2 && route.front() == Vec3{}) route.front() = truck->object().position();
        drive_along(truck->object(), truck->speed(), truck->top_speed, truck->max_steer_angle, route, kLook);
    }
}

// The walking character, helicopter and boat the scene has, looked up again now and then (they
// come and go with the level's steps); the first live one of each kind in the scene's order.
std::string Driver::trace() const {
    if (!trace_.set) return "";
    if (!trace_.driving) return "at " + fmt(trace_.at) + " to " + fmt(trace_.to);
    return "at " + fmt(trace_.at) + " aim " + fmt(trace_.to) + " left " + std::to_string(trace_.left) +
           " m  " + std::to_string(trace_.speed) + "/" + std::to_string(trace_.want) + " km/h";
}

void Driver::find_controls() {
    if ((controls_age_ -= kLook) > 0) return;
    controls_age_ = 1.0;
    walker_ = {}, heli_ = {}, boat_ = {};
    auto first = [](auto* craft, auto& ref) {
        if (craft && (!ref.get() || engine::comes_before(*craft, *ref.get()))) ref = craft;
    };
    for (vehicle_kit::CraftController* c : vehicle_kit::CraftController::created()) {
        if (c->destroying() || !c->is_active_and_enabled()) continue;
        first(dynamic_cast<vehicle_kit::CharacterController*>(c), walker_);
        first(dynamic_cast<vehicle_kit::HelicopterController*>(c), heli_);
        first(dynamic_cast<vehicle_kit::BoatController*>(c), boat_);
    }
}

void Driver::walk_to(engine::SceneObject& character, const Vec3& target) {
    const float distance = flat_distance(character.position(), target);
    if (detour_ > 0) {
        // Round what is in the way: a quarter turn, a few steps, then on towards the target.
        detour_ -= kLook;
        walk_.forward = 1;
        walk_.turn = detour_ > 1.2 ? detour_side_ : 0;
        return;
    }
    const float angle = flat_angle_to(character, target);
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
    float want = std::min(top_kmh * 0.75f, 10 + 3.6f * std::sqrt(2 * 2.5f * std::max(0.f, to_end - 3)));
    want *= 1 - 0.6f * std::min(1.f, std::abs(angle) / 1.2f);
    const float steer = std::clamp(angle / (max_steer_deg * kPi / 180), -1.f, 1.f);

    trace_ = {true, true, p, aim, int(to_end), int(speed_kmh), int(want)};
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
    // Throttle held and the vehicle does not move: back up with the wheels turned the other way.
    stalled_ = vehicle_.throttle > 0.2f && std::abs(speed_kmh) < 2 ? stalled_ + dt : 0;
    if (stalled_ > 2.5) {
        stalled_ = 0;
        reversing_ = 2.5;
        // Turned one way and then the other on repeated stops.
        reverse_steer_ = (steer > 0) != (++stops_ % 2 == 0) ? -1.f : 1.f;
    }
}

void Driver::fly_to(engine::SceneObject& craft, const Vec3& target, double dt) {
    (void)dt;
    const Vec3 p = craft.position();
    if (p.y < kBelowTheWorld) stuck_ = craft.name() + " fell out of the world at " + fmt(p);
    Vec3 v;
    if (auto* body = craft.get_component<physics::PhysicsBody>()) v = body->velocity();
    const float d = flat_distance(p, target);
    // Cruise high, come down over the objective.
    trace_ = {true, false, p, target};
    const float want_y = d > 25 ? std::max(p.y, target.y + 18) : target.y + 1.5f;
    vehicle_.lift = std::clamp((want_y - p.y) * 0.25f - v.y * 0.4f, -1.f, 1.f);
    const float angle = flat_angle_to(craft, target);
    vehicle_.steer = std::clamp(angle * 1.5f, -1.f, 1.f);
    const float ground_speed = std::hypot(v.x, v.z);
    const float want_speed = std::min(25.f, d * 0.35f);
    if (std::abs(angle) < 0.6f && ground_speed < want_speed)
        vehicle_.throttle = std::clamp((want_speed - ground_speed) / 8, 0.f, 1.f);
    else if (ground_speed > want_speed + 2)
        vehicle_.brake = std::clamp((ground_speed - want_speed) / 8, 0.f, 1.f);
}

}  // namespace app

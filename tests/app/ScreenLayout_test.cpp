// Every screen of the game, at the sizes phones come in and in every state its banners can be in,
// checked through the screen's one layout (the one the window draws and taps through): no ad lies
// over anything a player reads or taps, nothing read or tapped lies over something else or off the
// screen, and what a panel or button holds stays inside it. The banners are the ad manager's own,
// booted by the splash scene and shown and hidden with the calls the game's screens make.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdsHandler.h"
#include "ads/ZentoAdmobAdsManager.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/Clock.h"
#include "platform/ads_sdk/ScreenAds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/UiLayout.h"
#include "progress/SaveData.h"
#include "selection/Level_Selections.h"
#include "support/CareerStart.h"

namespace {

namespace ads = platform::ads;
using engine::ScreenRect;
using engine::UiLayout;

struct ScreenSize {
    float w, h;
    const char* name;
    engine::SafeInsets cut_outs;  // what a phone's notch takes, on either side it may turn to
};
const ScreenSize kSizes[] = {{1280, 720, "16:9 1280x720", {}},
                             {2340, 1080, "19.5:9 2340x1080", {}},
                             {2340, 1080, "19.5:9 2340x1080 with a notch", {88, 0, 88, 0}},
                             {1600, 720, "20:9 1600x720", {}},
                             {1600, 720, "20:9 1600x720 with a notch", {60, 0, 60, 0}},
                             {1024, 768, "4:3 1024x768", {}},
                             {800, 480, "5:3 800x480", {}}};

// Which of the three banners show. Every screen may have either small banner or both (each stays
// up across scenes once shown); a loading screen swaps the top one for the medium banner at the
// bottom left while its bar fills.
struct BannerState {
    const char* name;
    bool top, bottom, medium;
};
const BannerState kScreenStates[] = {{"no banner", false, false, false},
                                     {"the top banner", true, false, false},
                                     {"the bottom banner", false, true, false},
                                     {"both small banners", true, true, false}};
const BannerState kLoadingStates[] = {{"the medium banner", false, false, true},
                                      {"the medium and the bottom banner", false, true, true}};

// One state of a screen: how to reach it from its scene as loaded, and whether it is a loading
// screen (which the medium banner may share).
struct Screen {
    std::string name;
    std::string scene;
    std::function<void()> show;
    bool loading = false;
    int mode = 1, level = 0;  // the play mode and level a gameplay scene is loaded for
};

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}
bool inside(const ScreenRect& a, const ScreenRect& outer) {
    constexpr float e = 0.5f;
    return a.x >= outer.x - e && a.y >= outer.y - e && a.x + a.w <= outer.x + outer.w + e &&
           a.y + a.h <= outer.y + outer.h + e;
}
bool same(const ScreenRect& a, const ScreenRect& b) {
    constexpr float e = 0.5f;
    return std::abs(a.x - b.x) < e && std::abs(a.y - b.y) < e && std::abs(a.w - b.w) < e &&
           std::abs(a.h - b.h) < e;
}

// What the layout shows, sorted into what matters to a player.
class Look {
public:
    explicit Look(const UiLayout& layout) : layout_(layout), els_(layout.elements()) {
        const ScreenRect screen{0, 0, layout.width(), layout.height()};
        kind_.assign(els_.size(), None);
        for (std::size_t i = 0; i < els_.size(); ++i) kind_[i] = kind_of(i, screen);
        // A later element over the whole screen (a dialogue's dimming, a fade, a loading screen)
        // hides everything drawn before it that it does not hold.
        for (std::size_t j = 0; j < els_.size(); ++j) {
            if (!full_screen(j, screen)) continue;
            for (std::size_t i = 0; i < j; ++i)
                if (!ancestor(i, j)) kind_[i] = None;
        }
    }

    std::vector<std::string> faults() const {
        std::vector<std::string> out;
        const ScreenRect screen{0, 0, layout_.width(), layout_.height()};
        const engine::SafeInsets in = UiLayout::safe_insets();
        const ScreenRect safe{in.left, in.top, screen.w - in.left - in.right, screen.h - in.top - in.bottom};
        for (std::size_t i = 0; i < els_.size(); ++i) {
            // A layout with no canvas above it is a canvas, over the whole screen whatever its
            // authored size: a picture of its own there hides the game (a panel meant for a corner).
            if (const auto* image = els_[i].object->get_component<engine::Image>();
                els_[i].parent < 0 && image && image->enabled() && image->color.a > 0.02f)
                out.push_back(describe(i) + " is a canvas with a picture: it covers the whole screen");
            if (kind_[i] == None) continue;
            const ScreenRect& r = els_[i].rect;
            for (const ScreenRect& banner : layout_.banner_rects())
                if (overlaps(r, banner)) out.push_back(describe(i) + " lies under a banner");
            if (!inside(r, screen))
                out.push_back(describe(i) + " runs off the screen");
            else if (!inside(r, safe))
                out.push_back(describe(i) + " lies in a notch");
            if (const int holder = container(i);
                holder >= 0 && !inside(r, els_[static_cast<std::size_t>(holder)].rect))
                out.push_back(describe(i) + " sticks out of " + describe(static_cast<std::size_t>(holder)));
            for (std::size_t j = i + 1; j < els_.size(); ++j) {
                if (kind_[j] == None || ancestor(i, j) || !overlaps(r, els_[j].rect)) continue;
                // A bar's back and fill, or two looks of one control of which the game shows one.
                if (kind_[i] == Front && kind_[j] == Front && same(r, els_[j].rect)) continue;
                // An overlay exactly on the control it belongs to (a lock) lies over what that holds.
                if (overlay_of_holder(j, i) || overlay_of_holder(i, j)) continue;
                // A panel drawn over an element it does not hold hides it; an element over a
                // panel that does not hold it is out of its place.
                if (kind_[i] == Front && kind_[j] == Front)
                    out.push_back(describe(i) + " and " + describe(j) + " overlap");
                else if (kind_[j] == Panel)
                    out.push_back(describe(j) + " covers " + describe(i));
                else if (kind_[i] == Panel)
                    out.push_back(describe(j) + " lies over " + describe(i));
            }
        }
        return out;
    }

private:
    // Front: what a player reads or taps (a button, a slider, a text, an image of its own: an
    // icon, a bar); Panel: an image that holds others.
    enum Kind { None, Front, Panel };

    Kind kind_of(std::size_t i, const ScreenRect& screen) const {
        const engine::SceneObject& o = *els_[i].object;
        const auto* image = o.get_component<engine::Image>();
        const bool image_shows = image && image->enabled() && image->color.a > 0.02f;
        const auto* label = o.get_component<engine::TextLabel>();
        const bool text_shows = label && label->enabled() && !label->text.empty() && label->color.a > 0.02f;
        if (full_screen(i, screen)) return None;
        if (els_[i].button || els_[i].slider || text_shows) return Front;
        if (!image_shows) return None;
        const bool holds =
            std::any_of(els_.begin() + static_cast<std::ptrdiff_t>(i) + 1, els_.end(),
                        [&](const UiLayout::Element& e) { return e.parent == static_cast<int>(i); });
        return holds ? Panel : Front;
    }
    bool full_screen(std::size_t i, const ScreenRect& screen) const {
        const engine::SceneObject& o = *els_[i].object;
        const auto* image = o.get_component<engine::Image>();
        const ScreenRect& r = els_[i].rect;
        return image && image->enabled() && image->color.a > 0.3f && r.x <= screen.x + 0.5f &&
               r.y <= screen.y + 0.5f && r.x + r.w >= screen.w - 0.5f && r.y + r.h >= screen.h - 0.5f;
    }
    // Whether element a holds element b, or b holds a.
    bool ancestor(std::size_t a, std::size_t b) const {
        auto holds = [&](std::size_t outer, std::size_t inner) {
            for (int p = els_[inner].parent; p >= 0; p = els_[static_cast<std::size_t>(p)].parent)
                if (static_cast<std::size_t>(p) == outer) return true;
            return false;
        };
        return holds(a, b) || holds(b, a);
    }
    // Whether `overlay` lies exactly on its parent, which also holds `other`.
    bool overlay_of_holder(std::size_t overlay, std::size_t other) const {
        const int p = els_[overlay].parent;
        return p >= 0 && same(els_[overlay].rect, els_[static_cast<std::size_t>(p)].rect) &&
               ancestor(static_cast<std::size_t>(p), other);
    }
    // The nearest element above with an image of its own (a panel or a button), not the screen.
    int container(std::size_t i) const {
        const ScreenRect screen{0, 0, layout_.width(), layout_.height()};
        for (int p = els_[i].parent; p >= 0; p = els_[static_cast<std::size_t>(p)].parent) {
            const auto* image = els_[static_cast<std::size_t>(p)].object->get_component<engine::Image>();
            if (image && image->enabled() && !full_screen(static_cast<std::size_t>(p), screen) &&
                image->color.a > 0.02f)
                return p;
        }
        return -1;
    }
    std::string describe(std::size_t i) const {
        const engine::SceneObject& o = *els_[i].object;
        std::string s = "\"" + o.path() + "\"";
        if (const auto* label = o.get_component<engine::TextLabel>(); label && !label->text.empty())
            s += " (\"" + label->text + "\")";
        return s;
    }

    const UiLayout& layout_;
    const std::vector<UiLayout::Element>& els_;
    std::vector<Kind> kind_;
};

class ScreenLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        testsupport::start_career_level_one();
        ads::AdNetworks::load_profile(HH_ASSETS_DIR, "fill");
        ads::AdNetworks::use_clock(clock_);
        engine_ = std::make_unique<engine::Engine>(HH_ASSETS_DIR);
        // The splash scene brings the ad manager, which stays for the run; its banners load hidden.
        ASSERT_TRUE(engine_->load_scene("Splash"));
        frames(1.5);
        manager_ = engine::find_first<ZentoAdmobAdsManager>();
        ASSERT_NE(manager_, nullptr);
        ASSERT_TRUE(ZentoAdmobAdsManager::isSmallBannerLoadedFirst &&
                    ZentoAdmobAdsManager::isSmallBannerLoadedSecond &&
                    ZentoAdmobAdsManager::isMediumBannerLoaded)
            << "the banners did not load";
    }
    void TearDown() override {
        UiLayout::set_safe_insets({});
        engine_.reset();
        reset();
    }
    static void reset() {
        ads::AdNetworks::reset();
        engine::MainThreadQueue::instance().drain();
        ZentoAdmobAdsManager::reset_static_state();
    }
    void frames(double seconds) {
        for (double t = 0; t < seconds; t += kDt) {
            clock_->advance(kDt);
            engine_->tick(kDt);
        }
    }
    void banners(const BannerState& s) {
        if (s.top)
            manager_->Show_SmallBanner1();
        else
            manager_->Hide_SmallBanner1Event();
        if (s.bottom)
            manager_->Show_SmallBanner2();
        else
            manager_->Hide_SmallBanner2Event();
        if (s.medium)
            manager_->ShowMediumBanner(ads::AdPosition::BottomLeft);
        else
            manager_->HideMediumBannerEvent();
        engine::MainThreadQueue::instance().drain();
    }
    engine::SceneObject& id(const std::string& name) {
        engine::SceneObject* o = engine_->object_by_id(name);
        if (!o) ADD_FAILURE() << "no object \"" << name << "\" in " << engine_->scene_name();
        static engine::SceneObject* none = nullptr;
        return o ? *o : *none;
    }
    // Shows the objects with these ids, each with whatever holds it.
    void show(std::initializer_list<const char*> ids, bool on = true) {
        for (const char* i : ids)
            if (engine::SceneObject* o = engine_->object_by_id(i)) {
                o->set_active(on);
                if (on)
                    for (engine::SceneObject* p = o->parent(); p; p = p->parent()) p->set_active(true);
            } else {
                ADD_FAILURE() << "no object \"" << i << "\" in " << engine_->scene_name();
            }
    }
    // A tap on the button of this object, as a finger gives it.
    void tap(const char* object_id) {
        engine::SceneObject* o = engine_->object_by_id(object_id);
        auto* b = o ? o->get_component<engine::Button>() : nullptr;
        ASSERT_TRUE(b && b->click()) << object_id << " cannot be tapped";
    }

    // Each screen from its scene as loaded, in every banner state it can have, at every size. A
    // fault is told once per screen, with where it shows.
    void check(const std::vector<Screen>& screens) {
        std::vector<std::pair<std::string, std::vector<std::string>>> faults;  // fault, where
        for (const Screen& s : screens) {
            play(s.mode, s.level);
            ASSERT_TRUE(engine_->load_scene(s.scene));
            frames(0.3);
            s.show();
            frames(0.1);
            std::vector<const BannerState*> states;
            for (const BannerState& b : kScreenStates) states.push_back(&b);
            if (s.loading)
                for (const BannerState& b : kLoadingStates) states.push_back(&b);
            for (const BannerState* b : states) {
                banners(*b);
                const std::size_t expected = (b->top ? 1 : 0) + (b->bottom ? 1 : 0) + (b->medium ? 1 : 0);
                ASSERT_EQ(ads::screen_ads().banners.size(), expected) << s.name << " with " << b->name;
                for (const ScreenSize& size : kSizes) {
                    UiLayout::set_safe_insets(size.cut_outs);
                    const UiLayout layout = ads::screen_layout(*engine_, size.w, size.h);
                    for (const std::string& f : Look(layout).faults()) {
                        const std::string what = s.name + ": " + f;
                        auto it = std::find_if(faults.begin(), faults.end(),
                                               [&](auto& e) { return e.first == what; });
                        if (it == faults.end()) it = faults.insert(faults.end(), {what, {}});
                        it->second.push_back(std::string(b->name) + " at " + size.name);
                    }
                }
            }
        }
        std::ostringstream all;
        for (const auto& [what, where] : faults)
            all << "\n  " << what << " (with " << where.front()
                << (where.size() > 1 ? " and " + std::to_string(where.size() - 1) + " more" : "") << ")";
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all.str();
    }

    // What the level selection screen stores before a level loads.
    static void play(int mode, int level) {
        engine::Prefs::set_int("Mode", mode == 3 ? 2 : mode);
        SaveData::Instance().ModeID(mode);
        SaveData::Instance().CurrentLevel = mode == 1 ? level : 0;
        SaveData::Instance().CurrentLevelShip = mode == 5 ? level : 0;
        SaveData::Instance().CurrentLevelHeleped = mode == 6 ? level : 0;
        Level_Selections::ModeID = mode;
    }

    static constexpr double kDt = 1.0 / 60;
    std::shared_ptr<ads::ManualClock> clock_ = std::make_shared<ads::ManualClock>();
    std::unique_ptr<engine::Engine> engine_;
    ZentoAdmobAdsManager* manager_ = nullptr;
};

TEST_F(ScreenLayoutTest, SplashMainMenuAndSettings) {
    check({
        {"splash", "Splash", [] {}},
        {"main menu", "MainMenu", [] {}},
        {"settings", "MainMenu", [&] { show({"settings"}); }},
        {"quit dialogue", "MainMenu", [&] { show({"exit"}); }},
        {"main menu's loading screen", "MainMenu", [&] { show({"loading"}); }, true},
    });
}

TEST_F(ScreenLayoutTest, TruckChoiceAndCustomize) {
    const std::string scene = "PlayerSelection";
    std::vector<Screen> screens = {
        {"truck choice, first truck", scene, [] {}},
        {"not enough coins", scene, [&] { show({"no_coins"}); }},
        {"loading to the mode choice", scene, [&] { show({"loading"}); }, true},
        {"loading back to the main menu", scene, [&] { show({"loading_back"}); }, true},
    };
    // Each further truck, browsed to with the next arrow: its price and the buy button of its kind.
    for (int truck = 1; truck <= 4; ++truck)
        screens.push_back({"truck choice, truck " + std::to_string(truck), scene, [this, truck] {
                               for (int i = 0; i < truck; ++i) tap("next");
                           }});
    // Each tab of Customize with an unbought item previewed (its buy button up), and its dialogues.
    const char* tabs[] = {"color", "tyre", "spoiler", "decal"};
    for (int t = 0; t < 4; ++t)
        screens.push_back({std::string("customize, ") + tabs[t] + " tab", scene, [this, t, tabs] {
                               tap("customize");
                               tap(("tab_" + std::to_string(t)).c_str());
                               tap((std::string(tabs[t]) + "_item1").c_str());
                           }});
    screens.push_back({"customize, not enough coins", scene, [&] {
                           tap("customize");
                           show({"no_cash"});
                       }});
    screens.push_back({"customize, bought", scene, [&] {
                           tap("customize");
                           show({"bought"});
                       }});
    check(screens);
}

TEST_F(ScreenLayoutTest, ModeAndLevelChoice) {
    const std::string scene = "LevelSelection";
    check({
        {"mode choice", scene, [] {}},
        {"career levels", scene, [&] { tap("mode1"); }},
        {"career levels, a locked one tapped", scene,
         [&] {
             tap("mode1");
             tap("career_2_lock_tap");
         }},
        {"ship levels, a locked one tapped", scene,
         [&] {
             tap("mode5");
             tap("ship_2_lock_tap");
         }},
        {"story levels, a locked one tapped", scene,
         [&] {
             tap("mode6");
             tap("story_2_lock_tap");
         }},
        {"loading a level", scene, [&] { show({"loading"}); }, true},
        {"loading back", scene, [&] { show({"loading_back"}); }, true},
        {"loading the main menu", scene, [&] { show({"loading_home"}); }, true},
    });
}

TEST_F(ScreenLayoutTest, Driving) {
    const std::string scene = "Gameplay";
    // In the truck with the on-screen controls of the chosen scheme.
    auto drive = [this](const char* scheme) {
        show({"on_foot_controls"}, false);
        show({"driving_controls"});
        show({"touch_buttons", "tilt_controls", "wheel_controls"}, false);
        show({scheme});
    };
    auto ring = [this] {
        frames(1.2);
        show({"phone_call"});
    };
    check({
        {"the phone rings", scene, ring},
        {"the call's talk", scene,
         [&] {
             ring();
             tap("answer");
             frames(0.5);
             EXPECT_TRUE(id("level1.call_line").active_in_hierarchy());
         }},
        {"walk to the truck", scene,
         [&] {
             show({"enter_truck", "go_to_truck"});
         }},
        {"driving with the steering buttons", scene, [&] { drive("touch_buttons"); }},
        {"driving with the steering wheel", scene, [&] { drive("wheel_controls"); }},
        {"driving by tilting", scene, [&] { drive("tilt_controls"); }},
        {"flying the helicopter", scene,
         [&] {
             drive("touch_buttons");
             show({"lift_controls"});
         }},
        {"flying the helicopter with the steering wheel", scene,
         [&] {
             drive("wheel_controls");
             show({"lift_controls"});
         }},
        {"the popup at the meeting point", scene,
         [&] {
             drive("touch_buttons");
             show({"fade_in_out", "mission_popup"});
         }},
        {"a mission panel", scene,
         [&] {
             drive("touch_buttons");
             show({"mission_panel"});
         }},
        {"paused", scene,
         [&] {
             drive("touch_buttons");
             show({"pause_panel"});
         }},
        {"\"Level Complete!\"", scene,
         [&] {
             drive("touch_buttons");
             show({"complete_text"});
         }},
        {"the completion panel", scene,
         [&] {
             drive("touch_buttons");
             show({"fade_in_out", "complete_panel"});
         }},
        {"\"Level Failed\"", scene,
         [&] {
             drive("touch_buttons");
             show({"failed_text"});
         }},
        {"the failure panel", scene,
         [&] {
             drive("touch_buttons");
             show({"failed_panel"});
         }},
        {"loading the next level", scene, [&] { show({"loading"}); }, true},
        {"loading the main menu", scene, [&] { show({"loading_menu"}); }, true},
    });
}

TEST_F(ScreenLayoutTest, FreeShipStoryAndWalkOverlays) {
    const std::string scene = "Gameplay";
    auto drive = [this] {
        show({"on_foot_controls"}, false);
        show({"driving_controls"});
    };
    check({
        {"free mode, a mission done", scene,
         [&] {
             drive();
             show({"free_missions.done_note"});
         },
         false, 2},
        {"free mode, a helicopter mission's end", scene,
         [&] {
             drive();
             show({"lift_controls", "free_missions.heli1.done_text"});
         },
         false, 2},
        {"free mode, a helicopter mission's panel", scene,
         [&] {
             drive();
             show({"lift_controls", "free_missions.heli1.done_panel"});
         },
         false, 2},
        {"the walk's end", scene, [&] { show({"walk_mode.done_panel"}); }, false, 4},
        {"a sea crossing against the clock", scene,
         [&] {
             frames(2);
             drive();
             show({"touch_buttons"}, false);
             show({"wheel_controls", "timer_display"});
         },
         false, 5, 1},
        {"story, the opening cut scene", scene,
         [&] {
             frames(3);
             show({"story_mode.story1.panel0"});
         },
         false, 6},
        {"story, the call's talk", scene,
         [&] {
             frames(1.2);
             show({"story_mode.phone_call"});
             tap("story_mode.answer");
             frames(0.5);
             EXPECT_TRUE(id("story_mode.story2.conversation").active_in_hierarchy());
         },
         false, 6, 1},
    });
}

}  // namespace

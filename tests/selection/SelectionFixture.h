/*
 * Builds a selection screen inside a real engine so that tests can press its buttons and read back
 * the results. SetUp clears the process-wide state and creates a new engine; a test then adds any
 * ad or sound manager it needs, calls build_objects, and hands the result to start_main or
 * start_screen, which wires the screen, adds it and runs one frame. The engine holds the objects
 * and components, so the raw pointers given out here are good only until TearDown or the next
 * SetUp. Outcomes are read from the objects, SaveData, the preferences and the in-memory analytics
 * sink.
 */
#pragma once
// A selection screen built in code: mode panel with the two lock overlays, career, ship and
// story panels holding numbered level buttons (children "Open" then "Lock"), two loading
// overlays, an optional ad manager and sound manager. Statics are reset for every test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/SoundManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/kits/Kits.h"
#include "progress/SaveData.h"
#include "progress/register_progress.h"
#include "selection/LevelSelection.h"
#include "selection/LevelSelections.h"
#include "selection/Level_Selections.h"
#include "selection/register_selection.h"
#include "support/Advance.h"
#include "support/FreshRun.h"
#include "support/RecordingAds.h"

using testsupport::RecordingAds;

using testsupport::advance;

inline constexpr double kDt = 1.0 / 60.0;

// Non-owning pointers to objects of the current engine. A screen takes over the pointers it needs
// when it is wired, so the struct itself may be a temporary.
struct ScreenObjects {
    engine::SceneObject* mode_panel = nullptr;
    engine::SceneObject* mode3_lock = nullptr;
    engine::SceneObject* mode4_lock = nullptr;
    engine::SceneObject* career = nullptr;  // level panels
    engine::SceneObject* ship = nullptr;
    engine::SceneObject* story = nullptr;
    engine::SceneObject* career_levels = nullptr;  // the buttons' parents
    engine::SceneObject* ship_levels = nullptr;
    engine::SceneObject* story_levels = nullptr;
    engine::SceneObject* loading = nullptr;
    engine::SceneObject* loading_back = nullptr;
};

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.reset();  // one engine at a time; SetUp also runs again between table cases
        // Registering functions that already ran in this process are skipped, while the preference
        // store is replaced and the console cleared on each call, so repeating SetUp is harmless
        // here.
        testsupport::fresh_run({engine::register_engine_types, kits::register_kits_types,
                                register_progress_types, register_selection_types});
        // A new sink makes events() start out empty. It has to be of this type, because events()
        // casts the installed sink to it unchecked.
        platform::Analytics::set_sink(std::make_unique<platform::MemoryAnalyticsSink>());
        SaveData& save = SaveData::Instance();
        // SaveData outlives the engine, so a level chosen by one test would otherwise be the
        // starting level of the next.
        save.CurrentLevel = save.CurrentLevelShip = save.CurrentLevelHeleped = 0;
        // Handles name slots of one engine; none may outlive it into the next test.
        SoundManager::instance = {};
        Level_Selections::instance = {};
        LevelSelection::instance = {};
        LevelSelections::instance = {};
        Level_Selections::ModeID = 0;
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override { engine_.reset(); }

    engine::Engine& engine() { return *engine_; }

    engine::SceneObject* child(engine::SceneObject* parent, const std::string& name, bool active = true) {
        engine::SceneObject* o = engine_->create_object(name, parent);
        o->set_active(active);
        return o;
    }

    // Both children start active, so whichever is hidden later was hidden by the screen.
    engine::Button* level_button(engine::SceneObject* parent, const std::string& name) {
        engine::SceneObject* o = child(parent, name);
        auto* b = o->add_component<engine::Button>();
        child(o, "Open");
        child(o, "Lock");
        return b;
    }

    void add_buttons(engine::SceneObject* parent, int count) {
        // Names count from 1 but the lists and stored levels count from 0: career button "3" is
        // entry 2 and stores CurrentLevel 2.
        for (int i = 1; i <= count; ++i) level_button(parent, std::to_string(i));
    }

    // The objects of a screen; level panels hold `levels` buttons named 1, 2, ...
    ScreenObjects build_objects(int levels = 8) {
        // Only the two loading overlays start hidden. The ship and story panels stay active until
        // start_screen turns them off.
        ScreenObjects s;
        engine::SceneObject* canvas = engine_->create_object("Canvas");
        s.mode_panel = child(canvas, "ModePanel");
        s.mode3_lock = child(child(s.mode_panel, "Mode3"), "Lock");
        s.mode4_lock = child(child(s.mode_panel, "Mode4"), "Lock");
        s.career = child(canvas, "CareerPanel");
        s.ship = child(canvas, "ShipPanel");
        s.story = child(canvas, "StoryPanel");
        s.career_levels = child(s.career, "Levels");
        s.ship_levels = child(s.ship, "Levels");
        s.story_levels = child(s.story, "Levels");
        add_buttons(s.career_levels, levels);
        add_buttons(s.ship_levels, levels);
        add_buttons(s.story_levels, levels);
        s.loading = child(canvas, "Loading", false);
        s.loading_back = child(canvas, "LoadingBack", false);
        return s;
    }

    // Fits any screen type that has these field names. The career panel and the story fields are
    // left to `configure`, because the screen types name them differently.
    template <class Screen>
    void wire_common(Screen& screen, const ScreenObjects& s) {
        screen.LoadingScreen = s.loading;
        screen.LevelsPanel = s.career_levels;
        screen.LevelsPanelShip = s.ship_levels;
        screen.ModeSelection = s.mode_panel;
        screen.LevelSelectionShip = s.ship;
        screen.mode3Locked = s.mode3_lock;
        screen.mode4locked = s.mode4_lock;
    }

    // Adds the screen to a controller object and runs its first frame. `configure` may change
    // fields before the screen is created.
    template <class Screen, class Configure>
    Screen* start_screen(const ScreenObjects& s, Configure configure) {
        auto screen = std::make_unique<Screen>();
        wire_common(*screen, s);
        // Runs after wire_common, so it can override a wired field, and before add_component,
        // because a screen may act as soon as it is added.
        configure(*screen);
        // Ownership moves to the controller object; the cast is valid because the component
        // returned is the one just passed in.
        auto* added =
            static_cast<Screen*>(engine_->create_object("Controller")->add_component(std::move(screen)));
        // Start-up work happens in this frame; LevelSelection::instance, for one, is still empty
        // before it.
        engine_->tick(kDt);
        // As the scene does after the screen has collected its buttons.
        s.ship->set_active(false);
        s.story->set_active(false);
        return added;
    }

    Level_Selections* start_main(const ScreenObjects& s, bool locked = true) {
        // Capturing by reference is fine because start_screen calls the lambda before it returns.
        return start_screen<Level_Selections>(s, [&](Level_Selections& screen) {
            screen.Locked = locked;
            // With the default 8 buttons of build_objects, two in each panel lie beyond this
            // number.
            screen.PlayableLevels = 6;
            screen.LoadingScreen1 = s.loading_back;
            screen.LevelsPanelHeleped = s.story_levels;
            screen.LevelSelection = s.career;
            screen.LevelSelectionHelped = s.story;
        });
    }

    RecordingAds* add_ads() { return engine_->create_object("Ads")->add_component<RecordingAds>(); }

    // A sound manager with its click source and the two music objects.
    SoundManager* add_sound() {
        engine::SceneObject* o = engine_->create_object("SoundManager");
        auto* source = o->add_component<engine::AudioSource>();
        auto manager = std::make_unique<SoundManager>();
        manager->buttonMainSound = std::make_shared<engine::AudioClip>();
        manager->soundSource = source;
        engine::SceneObject* menu = child(o, "MainMenuMusic");
        engine::SceneObject* game = child(o, "GamePlayMusic", false);
        menu->add_component<engine::AudioSource>()->clip = std::make_shared<engine::AudioClip>();
        game->add_component<engine::AudioSource>()->clip = std::make_shared<engine::AudioClip>();
        manager->mainMenuSound = menu;
        manager->gamePlaySound = game;
        // Added last, so the manager already has its source, clip and music objects when the
        // engine first sees it.
        return static_cast<SoundManager*>(o->add_component(std::move(manager)));
    }

    // Counts one-shots playing now, not all clicks so far, so compare it with a reading taken just
    // before the action.
    static std::size_t clicks(const SoundManager& sound) { return sound.soundSource->one_shots_playing(); }

    static std::vector<std::string> events() {
        return static_cast<platform::MemoryAnalyticsSink*>(platform::Analytics::sink())->events();
    }

    static std::vector<std::string> names(const LevelSelectionScreen::ButtonList& buttons) {
        std::vector<std::string> out;
        // An empty handle becomes "(gone)" rather than being dereferenced or skipped, so positions
        // still match the button list.
        for (const auto& b : buttons) out.push_back(b ? b->object().name() : "(gone)");
        return out;
    }

    std::unique_ptr<engine::Engine> engine_;
};

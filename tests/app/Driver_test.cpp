/*
 * Checks the parts that let the game play itself: choosing a button a player could press, picking
 * the point to steer for along a route, turning a wish into key presses, and recording a run and
 * replaying it. The button, route, key and event-order tests call the app code in this process on
 * small hand-made scenes, points and times. The replay test instead starts the built game through
 * run() and judges it by exit code and printed text. Its steps depend on their order: one
 * recording is made first, then replayed as it is and in two altered copies.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/Driver.h"
#include "app/DriverHands.h"
#include "app/Recording.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

namespace {

using engine::Vec3;
namespace fs = std::filesystem;

// A canvas with one 200x100 button at the screen's centre; each case changes one thing.
struct ButtonCase {
    const char* name;
    // Runs on the finished canvas and button, before the screen is asked about them.
    std::function<void(engine::Engine&, engine::SceneObject& canvas, engine::SceneObject& button)> change;
    bool tappable;
};

// Only x and y of the position are used. The element has no picture or button yet, so the caller
// adds the component that makes it block or take presses. Elements added later under the same
// parent lie on top, which the covering cases rely on.
engine::SceneObject* add_element(engine::Engine& e, engine::SceneObject* parent, const char* name,
                                 Vec3 at = {}, engine::Vec2 size = {200, 100}) {
    engine::SceneObject* o = e.create_object(name, parent);
    auto* layout = o->add_component<engine::RectLayout>();
    layout->anchored_position = {at.x, at.y};
    layout->size = size;
    return o;
}

TEST(ScreenButtons, TapsOnlyWhatAPlayerCouldTap) {
    const ButtonCase cases[] = {
        {"shown", [](auto&, auto&, auto&) {}, true},
        {"object off", [](auto&, auto&, auto& b) { b.set_active(false); }, false},
        {"canvas off", [](auto&, auto& c, auto&) { c.set_active(false); }, false},
        {"not interactable",
         [](auto&, auto&, auto& b) { b.template get_component<engine::Button>()->interactable = false; },
         false},
        {"off screen",
         [](auto&, auto&, auto& b) {
             // The shift is ten times the button's own width of 200, so no part of it is left on
             // the screen.
             b.template get_component<engine::RectLayout>()->anchored_position = {2000, 0};
         },
         false},
        {"covered by a later panel",
         [](auto& e, auto& c, auto&) {
             // The image keeps its default raycast_target and so takes the press; the glass case
             // below differs only in turning that off.
             add_element(e, &c, "Panel", {}, {1280, 720})->template add_component<engine::Image>();
         },
         false},
        {"a later panel that lets presses through",
         [](auto& e, auto& c, auto&) {
             add_element(e, &c, "Glass", {}, {1280, 720})
                 ->template add_component<engine::Image>()
                 ->raycast_target = false;
         },
         true},
        {"its own label and lock on top",
         [](auto& e, auto&, auto& b) { add_element(e, &b, "Lock")->template add_component<engine::Image>(); },
         true},
        {"on a mission's own canvas, two levels inside a mode's objects",
         [](auto& e, auto& c, auto&) {
             // The inner call runs first, so Mode is the parent of Mission. Neither has a
             // RectLayout, so the canvas is still the topmost layout although it is no longer a
             // root object.
             engine::SceneObject* mission = e.create_object("Mission", e.create_object("Mode"));
             c.set_parent(mission, false);
         },
         true},
        {"another button on top",
         [](auto& e, auto& c, auto&) {
             // This button has no image and sits exactly over Ok with the same size: being a
             // button is enough to take the press.
             add_element(e, &c, "Other")->template add_component<engine::Button>();
         },
         false},
    };
    for (const ButtonCase& c : cases) {
        engine::Engine e;
        engine::SceneObject* canvas = e.create_object("Canvas");
        canvas->add_component<engine::RectLayout>();
        engine::SceneObject* button = add_element(e, canvas, "Ok");
        button->add_component<engine::Image>();
        auto* b = button->add_component<engine::Button>();
        // The change must come before the ScreenButtons is made, so that the answer holds whether
        // the layout is read then or at each call.
        c.change(e, *canvas, *button);
        const app::ScreenButtons screen(e);
        EXPECT_EQ(screen.tappable(*b), c.tappable) << c.name;
        // No case has a button named Start, so find must pass over a missing name and go on to Ok.
        // When Ok cannot be tapped, find must not return it either.
        EXPECT_EQ(screen.find({"Start", "Ok"}) == b, c.tappable) << c.name;
    }
}

TEST(ScreenButtons, FindsByNameInTheOrderAsked) {
    engine::Engine e;
    engine::SceneObject* canvas = e.create_object("Canvas");
    canvas->add_component<engine::RectLayout>();
    auto* start = add_element(e, canvas, "Start", {-300, 0})->add_component<engine::Button>();
    auto* ok = add_element(e, canvas, "Ok", {300, 0})->add_component<engine::Button>();
    const app::ScreenButtons screen(e);
    // Both orders are asked, so the result can only come from the order of the names, not from
    // creation order or position.
    EXPECT_EQ(screen.find({"Ok", "Start"}), ok);
    EXPECT_EQ(screen.find({"Start", "Ok"}), start);
    EXPECT_EQ(screen.find({"Next"}), nullptr);
    EXPECT_EQ(screen.find_under(*canvas, "Start"), start);
}

TEST(RouteLookAhead, FollowsTheLineAndEndsAtItsEnd) {
    // An L: 20 m along +z, then 20 m along +x.
    const std::vector<Vec3> route{{0, 0, 0}, {0, 0, 20}, {20, 0, 20}};
    // Written by each call: the length of route left from the point on the line nearest the given
    // position.
    float left = 0;
    // The nearest point on the line is (0, 0, 5). Ten metres on is z = 15, and 40 - 5 = 35 m are
    // left.
    Vec3 p = app::route_look_ahead(route, {1, 0, 5}, 10, left);  // beside the first leg
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.z, 15, 1e-4);
    EXPECT_NEAR(left, 35, 1e-3);
    // Five of the ten metres use up the first leg and the other five go along +x, giving (5, 0,
    // 20).
    p = app::route_look_ahead(route, {0, 0, 15}, 10, left);  // round the corner
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.z, 20, 1e-4);
    // The nearest point is (18, 0, 20), with 2 m left. That is less than the 10 asked, so the
    // result stops at the last point.
    p = app::route_look_ahead(route, {18, 0, 21}, 10, left);  // near the end: the end itself
    EXPECT_NEAR(p.x, 20, 1e-4);
    EXPECT_NEAR(left, 2, 1e-3);
    // The length left must be set to 0 here too, not keep the 2 from the call before.
    p = app::route_look_ahead({}, {3, 0, 4}, 10, left);  // no route: stay
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_EQ(left, 0);
}

// The game binary's autoplay, as CI runs it.
int run(const std::string& args, std::string& out) {
    // The error stream is merged into the output, so a test can search one string for any message.
    const std::string cmd = std::string(HH_BINARY) + " --assets " + HH_ASSETS_DIR + " --settings " +
                            HH_TEST_DIR + "/loopback-settings.json " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    out.clear();
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    // A failed popen gives -1, which does not read as a normal exit. That case and a death by
    // signal both return -1, distinct from the exit codes 0 and 1 the tests expect.
    const int status = p ? pclose(p) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, which the caller's searches then report.
std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AutoplayReplay, EndsInTheRecordedStateAndCatchesADifference) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("hh_replay_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path rec = dir / "career.rec";
    std::string out;
    // Two levels: the way to the second shows a full-screen ad, which the player closes by its
    // close button.
    run("autoplay --mode 1 --level 2 --time-limit 120 --record " + rec.string(), out);
    ASSERT_NE(out.find("recorded " + rec.string() + ": state "), std::string::npos) << out;
    const std::string text = read_text(rec);
    // This has to stop the test on failure, because the altered tap below is made by replacing
    // this very line.
    ASSERT_NE(text.find("\nT Canvas/PlayButton\n"), std::string::npos) << "the menus were tapped through";
    EXPECT_NE(text.find("\nA close\n"), std::string::npos) << "the full-screen ad was closed by a tap";

    EXPECT_EQ(run("autoplay --replay " + rec.string(), out), 0) << out;
    EXPECT_NE(out.find(": same"), std::string::npos) << out;

    // Another end state, and a tap the screen does not offer, both fail.
    std::ofstream(dir / "other_end.rec") << text.substr(0, text.rfind("\nH ") + 1) << "H 0000000000000000\n";
    // The copy is cut just after the newline before the last H line, so everything up to the end
    // state is unchanged. The temporary stream closes at the end of its statement, so the file is
    // complete before the game reads it.
    EXPECT_EQ(run("autoplay --replay " + (dir / "other_end.rec").string(), out), 1) << out;
    EXPECT_NE(out.find("DIFFERENT"), std::string::npos) << out;
    std::string bad_tap = text;
    // 19 is the length of "T Canvas/PlayButton"; the newline after it stays, so the recording
    // keeps its line structure.
    bad_tap.replace(bad_tap.find("T Canvas/PlayButton"), 19, "T Canvas/ExitDialogue/Panel/YesButton");
    std::ofstream(dir / "bad_tap.rec") << bad_tap;
    EXPECT_EQ(run("autoplay --replay " + (dir / "bad_tap.rec").string(), out), 1) << out;
    EXPECT_NE(out.find("is not shown to tap"), std::string::npos) << out;
    fs::remove_all(dir);
}

}  // namespace

namespace {

// The keyboard hands: every key 0 or 1, a partial wish given by pulsing so that the share of time
// down follows it, no press or release shorter than the hold, and nothing acted on before the
// reaction time has passed.
TEST(DriverHands, PulsesKeysToFollowAWishWithinTheHoldAndReactionTimes) {
    struct Case {
        double hold, reaction;
        float steer, throttle;
    } cases[] = {{1.0 / 30, 0, 0.5f, 1}, {0.1, 0.3, -0.3f, 0.25f}, {0.1, 0.3, 1, 0}, {0.1, 0, 0.8f, 0.6f}};
    for (const Case& c : cases) {
        app::DriverHands hands(c.hold, c.reaction);
        vehicle_kit::VehicleInput wish;
        wish.steer = c.steer;
        wish.throttle = c.throttle;
        // The wish is given once, at time 0, and must be held for the whole run.
        hands.want(wish, {}, 0);
        const double dt = 1.0 / 30;
        // Shortest starts huge, so a key that never changes, as with a full wish, passes the hold
        // check.
        double steer_sum = 0, throttle_sum = 0, run = 0, shortest = 1e9;
        float last = 0;
        int frames = 0;
        for (int i = 0; i < 600; ++i) {
            vehicle_kit::VehicleInput keys;
            vehicle_kit::WalkInput walk;
            const double now = i * dt;
            hands.press(now, dt, keys, walk);
            for (float k : {keys.steer, keys.throttle, keys.brake, keys.lift, walk.forward, walk.turn})
                EXPECT_TRUE(k == 0 || k == 1 || k == -1) << k;
            // The small margin absorbs rounding: at a reaction time of 0.3 s, frame 9 falls at
            // 9/30 s and must count as acted on. Earlier frames are left out of the averages.
            if (now + 1e-9 < c.reaction) {
                EXPECT_EQ(keys.steer, 0) << "acted before the reaction time";
                continue;
            }
            if (keys.steer != last) {
                // A run is measured only once it ends in a change of the steer key. A change on
                // the first counted frame ends no measured run, and the run cut off by the end of
                // the loop is not judged.
                if (frames > 0 && run > 0) shortest = std::min(shortest, run);
                run = 0;
                last = keys.steer;
            }
            run += dt;
            steer_sum += keys.steer;
            throttle_sum += keys.throttle;
            ++frames;
        }
        // For a steer of -0.3 with a 0.3 s reaction, 591 frames count and about 177 of them should
        // have the key at -1; the tolerance is about 30 frames.
        EXPECT_NEAR(steer_sum / frames, c.steer, 0.05) << c.hold;
        EXPECT_NEAR(throttle_sum / frames, c.throttle, 0.05) << c.hold;
        // A hold of 0.1 s is three frames of 1/30 s added up, so the sum needs a margin for
        // rounding.
        EXPECT_GE(shortest + 1e-9, c.hold) << "a press or release shorter than the hold";
    }
}

// A replay plays the recording's mode; career levels may come first only as the way to a mode
// whose lock asks for them, never after the mode's own levels, and not instead of them.
TEST(RecordingReplay, OnlyCareerLevelsMayComeBeforeTheModesOwn) {
    app::Recording walk;
    walk.mode = 4;
    const std::string c1 = "LevelStarted_Career_Level_1", w1 = "LevelStarted_OpenDrive_Level_1";
    const struct {
        // In the order they happened, which is what tells the second case from the fourth.
        std::vector<std::string> events;
        bool ok;
    } cases[] = {
        {{w1}, true},
        {{c1, "LevelStarted_Career_Level_2", w1}, true},
        {{c1}, false},                               // never reached the mode
        {{w1, c1}, false},                           // the mode's level, then something else
        {{"LevelStarted_Ship_Level_1", w1}, false},  // only career levels open a lock
    };
    // An empty result means the events fit the recording's mode.
    for (const auto& c : cases)
        EXPECT_EQ(app::played_other_level(walk, c.events).empty(), c.ok) << c.events.size() << " events";
}

}  // namespace

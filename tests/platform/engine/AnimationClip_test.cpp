/*
 * Plays animation clips read from JSON on a real Engine and checks what reaches the scene.
 * ClipTest parses clip text straight into an AnimationClip, hangs it on an Animator above a child
 * with components to animate, and then advances game time. ClipFileTest writes clips and scenes to
 * a temporary folder and has the engine load or check them. Types are registered before a clip is
 * read, because the reader looks up component, field and method names and reports the unknown
 * ones. Expected values follow from where the clip stands between two keys, so the lengths of the
 * runs matter.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/UI.h"
#include "support/Advance.h"
#include "support/FreshRun.h"

#include <filesystem>
#include <fstream>

using namespace engine;
using enginetest::Probe;
using testsupport::advance;

namespace {

constexpr double kDt = 1.0 / 60.0;

// The raw pointers are borrowed from engine_, which creates the objects. A second rig() call
// points them at the newer door, so checks on an earlier rig must come before it.
class ClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::register_probe();
        testsupport::register_once({register_engine_types});
    }
    // Without an errors vector the clip has to read cleanly and the first message is shown if it
    // does not. With one, a failed read is accepted and judging the messages is left to the
    // caller. The clip is returned either way. EXPECT is used because ASSERT does not compile in a
    // function that returns a value.
    std::shared_ptr<AnimationClip> clip(const char* json, std::vector<std::string>* errors = nullptr) {
        std::vector<std::string> local;
        ReadContext ctx;
        ctx.file = "test.json";
        ctx.errors = errors ? errors : &local;
        auto c = std::make_shared<AnimationClip>();
        c->name = "test";
        JsonDocument doc;
        std::string error;
        EXPECT_TRUE(parse_json_document(json, doc, error)) << error;
        // The pointer passed here is the prefix of the reported positions, which is why the
        // bad-clip messages begin with /assets/test after the file name.
        const bool ok = read_clip(doc.root(), ctx, "/assets/test", *c);
        if (!errors) {
            EXPECT_TRUE(ok) << (local.empty() ? "" : local.front());
        }
        return c;
    }
    // An animated object with a child "Door" that holds a Probe and an Image.
    Animator* rig(std::shared_ptr<AnimationClip> c, const char* trigger = "Go") {
        // The Animator sits on the parent and the tracks name "Door", since paths are looked up
        // below the Animator's own object.
        SceneObject* root = engine_.create_object("Set");
        door_ = engine_.create_object("Door", root);
        probe_ = door_->add_component<Probe>();
        image_ = door_->add_component<Image>();
        audio_ = door_->add_component<AudioSource>();
        auto* anim = root->add_component<Animator>();
        anim->states.push_back({"Open", std::move(c), trigger, "", true, 1});
        return anim;
    }
    void run(double seconds) { advance(engine_, seconds); }
    Engine engine_;
    SceneObject* door_ = nullptr;
    Probe* probe_ = nullptr;
    Image* image_ = nullptr;
    AudioSource* audio_ = nullptr;
};

// The tracks run from one end to the other in exactly one second, so halfway through y is 1 and
// fill, alpha and volume are 0.5. Color keys hold the time and then four channels; just the last
// one, alpha, changes.
constexpr const char* kDoor = R"({
  "length": 1,
  "tracks": [
    { "path": "Door", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 2, 0]] },
    { "path": "Door", "property": "fill", "component": "Image", "keys": [[0, 0], [1, 1]] },
    { "path": "Door", "property": "color", "component": "Image", "keys": [[0, 1, 1, 1, 0], [1, 1, 1, 1, 1]] },
    { "path": "Door", "property": "float", "component": "AudioSource", "field": "volume", "keys": [[0, 1], [1, 0]] }
  ],
  "events": [
    { "time": 0.25, "path": "Door", "component": "Probe", "method": "Tick" },
    { "time": 0.75, "path": "Door", "component": "Probe", "method": "Add", "arg": 10 }
  ] })";

TEST_F(ClipTest, ATriggerPlaysTheStateTracksMoveAndEventsFireOnceHoldingTheLastFrame) {
    Animator* anim = rig(clip(kDoor));
    run(0.5);
    EXPECT_EQ(door_->local_position().y, 0.0f);  // not started yet
    anim->set_trigger("Go");
    EXPECT_FALSE(anim->is_trigger_set("Go"));  // the state consumed it
    run(0.5);
    // One frame moves y by 2/60, about 0.033, and the other values by 1/60, about 0.017. The
    // tolerances allow for being one frame off, not two.
    EXPECT_NEAR(door_->local_position().y, 1.0f, 0.05f);
    EXPECT_NEAR(image_->fill_amount(), 0.5f, 0.03f);
    EXPECT_NEAR(image_->color.a, 0.5f, 0.03f);
    EXPECT_NEAR(audio_->volume, 0.5f, 0.03f);
    EXPECT_EQ(probe_->count, 1);  // Tick at 0.25
    // This goes well past the one-second end, so the values must be exactly those of the last key
    // and are compared without a tolerance.
    run(2);
    EXPECT_FALSE(anim->is_playing());
    EXPECT_EQ(door_->local_position().y, 2.0f);  // held
    EXPECT_EQ(audio_->volume, 0.0f);
    EXPECT_EQ(probe_->count, 11);  // then Add(10) at 0.75, each once
}

TEST_F(ClipTest, LoopingClipsFireEachEventOncePerPassAndTimeScaleZeroHoldsThem) {
    auto c = clip(R"({ "length": 0.5, "loop": true,
      "events": [ { "time": 0, "path": "Door", "component": "Probe", "method": "Tick" },
                  { "time": 0.3, "path": "Door", "component": "Probe", "method": "Tick" } ] })");
    Animator* anim = rig(c);
    anim->play("Open");
    // A single frame has to be enough for an event at time 0; treating the start time as already
    // passed would lose it.
    run(1.0 / 60);
    EXPECT_EQ(probe_->count, 1);  // the event at 0
    // 1.9 s have now run: passes began at 0, 0.5, 1.0 and 1.5, and the last 0.3 event fell at 1.8.
    // The next event is due at 2.0, so the count stands at 4 x 2 = 8.
    run(1.9 - 1.0 / 60);
    EXPECT_EQ(probe_->count, 8);  // four passes, two events each
    EXPECT_TRUE(anim->is_playing());
    engine_.set_time_scale(0);
    run(3);
    EXPECT_EQ(probe_->count, 8);
    const float held = anim->state_time();
    engine_.set_time_scale(1);
    run(1.0 / 60);
    EXPECT_GT(anim->state_time(), held);
    // A whole pass inside one long frame still fires each event once.
    const int before = probe_->count;
    // The frame is as long as the clip, so wherever the state stands it crosses the 0 and the 0.3
    // mark once each, wrapping round the end on the way.
    engine_.tick(0.5);
    EXPECT_EQ(probe_->count, before + 2);
}

// An active track switches at its keys and does not blend. 0.3 s after the bool is set the door
// still has the value of the first key; at 0.6 s the key at 0.5 has been passed and the door is
// off.
TEST_F(ClipTest, ABoolParameterStartsAStateAndActiveTracksStep) {
    auto c =
        clip(R"({ "tracks": [ { "path": "Door", "property": "active", "keys": [[0, 1], [0.5, 0]] } ] })");
    // The empty trigger leaves the bool parameter, set on the next line, as what starts this
    // state.
    Animator* anim = rig(c, "");
    anim->states[0].parameter = "Closing";
    run(0.1);
    EXPECT_TRUE(door_->active_self());
    anim->set_bool("Closing", true);
    run(0.3);
    EXPECT_TRUE(door_->active_self());
    run(0.3);
    EXPECT_FALSE(door_->active_self());
    EXPECT_FLOAT_EQ(c->length, 0.5f);  // from the last key
}

TEST_F(ClipTest, BadClipsAreReportedWithFileAndPointer) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message ends its pointer at the offending value. In the row with times 1 and then 0.5,
    // the second key is at fault, so the pointer is keys/1 and then 0, the place of the time
    // inside that key.
    const Case cases[] = {
        {R"({"tracks": [{"property": "wobble", "keys": [[0, 1]]}]})",
         "test.json: /assets/test/tracks/0/property: expected one of position"},
        {R"({"tracks": [{"property": "position", "keys": [[0, 1, 2]]}]})",
         "test.json: /assets/test/tracks/0/keys/0: expected [time, values...] with 3 values"},
        {R"({"tracks": [{"property": "scale", "keys": [[1, 1, 1, 1], [0.5, 1, 1, 1]]}]})",
         "test.json: /assets/test/tracks/0/keys/1/0: key times must be 0 or more and in order"},
        {R"({"tracks": [{"property": "float", "component": "Probe", "field": "nope", "keys": [[0, 1]]}]})",
         "test.json: /assets/test/tracks/0/field: Probe has no field \"nope\""},
        {R"({"tracks": [{"property": "color", "component": "Nothing", "keys": [[0, 1, 1, 1, 1]]}]})",
         "test.json: /assets/test/tracks/0/component: unknown component type \"Nothing\""},
        {R"({"events": [{"time": 1, "component": "Probe", "method": "Jump"}]})",
         "test.json: /assets/test/events/0/method: Probe has no method \"Jump\""},
        {R"({"events": [{"time": 1, "component": "Probe", "method": "Add", "arg": "x"}]})",
         "test.json: /assets/test/events/0/arg: Probe.Add takes an int, got \"x\""},
        {R"({"events": [{"time": -1, "component": "Probe", "method": "Tick"}]})",
         "test.json: /assets/test/events/0/time: must be 0 or more"},
        {R"({"length": 0})", "test.json: /assets/test/length: must be more than 0"},
        {R"({"speed": 2})", "test.json: /assets/test/speed: unknown key \"speed\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        clip(c.json, &errors);
        // Stops before front() is called on an empty vector, which would be undefined.
        ASSERT_FALSE(errors.empty()) << c.json;
        // rfind with position 0 can match just at the start, so this is a prefix test: the text
        // after the expected part is free to change.
        EXPECT_EQ(errors.front().rfind(c.message, 0), 0u) << errors.front();
    }
}

// The clip's path "Gone" matches no child of the Animator's object. The event is then dropped, the
// track moves nothing, and the console names the clip and the path.
TEST_F(ClipTest, AnEventThatDestroysItsObjectOrAMissingTargetDoesNotCrash) {
    auto c = clip(
        R"({ "length": 1, "tracks": [ { "path": "Gone", "property": "position", "keys": [[0, 1, 1, 1]] } ],
      "events": [ { "time": 0.1, "path": "Gone", "component": "Probe", "method": "Tick" } ] })");
    Animator* anim = rig(c);
    // The console is shared by the whole process, so lines left by earlier tests would spoil the
    // counts below.
    Console::instance().clear();
    const auto lost_lines = [] {
        int n = 0;
        // The comparison yields a bool that adds 0 or 1, so n ends as the number of matching
        // lines.
        for (const LogLine& l : Console::instance().lines())
            n += l.text.find("not under it") != std::string::npos;
        return n;
    };
    anim->play("Open");
    run(0.5);
    EXPECT_EQ(probe_->count, 0);
    // The track that moves nothing is said once, however often the state plays.
    EXPECT_TRUE(Console::instance().contains(
        "Animator (\"Set\") state \"Open\": clip \"test\" moves objects that are not under it: \"Gone\""));
    anim->play("Open");
    run(0.2);
    EXPECT_EQ(lost_lines(), 1);
    anim->play("NoSuchState");
    run(0.2);
    // The restarted clip was only about 0.4 s into its one second, so it had not ended by itself:
    // asking for an unknown state stops the one that was playing.
    EXPECT_FALSE(anim->is_playing());
    // A clip whose tracks all find their objects says nothing.
    Console::instance().clear();
    rig(clip(kDoor))->play("Open");
    run(0.2);
    EXPECT_EQ(lost_lines(), 0);
}

}  // namespace

namespace {

// Gives each test a folder of its own, named after the test, with the clips and scenes subfolders
// that write() relies on; an ofstream does not create folders.
class ClipFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::register_probe();
        testsupport::register_once({register_engine_types});
        dir_ = std::filesystem::temp_directory_path() /
               ("hh_clips_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left; remove_all accepts a folder that
        // does not exist.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "clips");
        std::filesystem::create_directories(dir_ / "scenes");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& rel, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out for reading.
        std::ofstream(dir_ / rel) << text;
        return (dir_ / rel).string();
    }
    std::filesystem::path dir_;
};

TEST_F(ClipFileTest, ClipsComeFromTheSceneTableOrTheClipsFolderAndAreChecked) {
    write("clips/Rise.json",
          R"({ "tracks": [ { "property": "position", "keys": [[0, 0, 0, 0], [0.5, 0, 3, 0]] } ] })");
    // "Spin" is in the scene's own table, while "Rise" is not and has to be found as
    // clips/Rise.json. Neither track has a path, so they move the object that holds the Animator.
    const std::string scene = write("scenes/Set.json", R"({ "format": 1, "name": "Set",
      "assets": { "Spin": { "type": "AnimationClip", "length": 0.5,
                            "tracks": [ { "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 0, 90, 0]] } ] } },
      "objects": [
        { "name": "Lift", "components": [ { "type": "Animator", "state": "Up",
            "states": [ { "name": "Up", "clip": "Rise" } ] } ] },
        { "name": "Top", "components": [ { "type": "Animator", "state": "Turn",
            "states": [ { "name": "Turn", "clip": "Spin" } ] } ] } ] })");
    Engine engine(dir_.string());
    ASSERT_TRUE(engine.load_scene_file(scene));
    // Both clips end at 0.5 s, so after one second the objects hold their last keys, y = 3 and 90
    // degrees.
    advance(engine, 1);
    EXPECT_NEAR(engine.find_path("Lift")->local_position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(engine.find_path("Top")->euler_angles().y, 90.0f, 0.01f);

    EXPECT_TRUE(check_scene_file(engine, (dir_ / "clips/Rise.json").string()).empty());
    const std::string bad =
        write("clips/Bad.json", R"({ "tracks": [ { "property": "active", "keys": [[0]] } ] })");
    const auto errors = check_scene_file(engine, bad);
    ASSERT_EQ(errors.size(), 1u);
    // A clip file is its own document, so the pointer starts at /tracks, and the file is named
    // relative to the engine's folder. The key [0] has a time but no value.
    EXPECT_EQ(errors[0].rfind("clips/Bad.json: /tracks/0/keys/0: expected [time, value] with 1 value", 0), 0u)
        << errors[0];

    const std::string broken = write("scenes/Broken.json", R"({ "format": 1, "name": "Broken",
      "assets": { "Oops": { "type": "AnimationClip", "tracks": [ { "property": "spin", "keys": [[0, 1]] } ] } },
      "objects": [ { "name": "A" } ] })");
    const auto problems = check_scene_file(engine, broken);
    ASSERT_FALSE(problems.empty());
    // The same kind of mistake inside a scene is located through the asset table, by the name of
    // the asset.
    EXPECT_NE(problems[0].find("/assets/Oops/tracks/0/property"), std::string::npos) << problems[0];
}

}  // namespace

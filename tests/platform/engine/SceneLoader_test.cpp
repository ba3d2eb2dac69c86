/*
 * Tests how JSON scene and prefab files become objects in an Engine, and how their problems are
 * reported. The fixture gives each test a temporary root with scenes/ and prefabs/ folders; a test
 * writes files there, then either lists their problems through check_scene_file or loads them. A
 * load takes effect in a later tick, so the tests tick before they look. The order of life-cycle
 * calls is read from journal(), a shared list to which Probe components add lines such as
 * "gc:create".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Probe.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/UI.h"
#include "support/Advance.h"
#include "support/FreshRun.h"
#include "support/WaitUntil.h"

using namespace engine;
using enginetest::journal;
using enginetest::Probe;
using testsupport::advance;

namespace {

constexpr double kDt = 1.0 / 60.0;
namespace fs = std::filesystem;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Probe and engine types have to be registered before a scene file can name them, or
        // their components are unknown types.
        enginetest::register_probe();
        testsupport::register_once({register_engine_types});
        // The test's own name is part of the path, which keeps two tests of this fixture out of
        // each other's files.
        dir_ = fs::temp_directory_path() /
               ("hh_scene_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "prefabs");
        engine_ = std::make_unique<Engine>(dir_.string());
        // The journal outlives a test, so lines left by an earlier one would break the exact
        // comparisons below.
        journal().clear();
    }
    void TearDown() override {
        // The engine goes before its folder, so it is not left running on files that are being
        // deleted.
        engine_.reset();
        fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the file is complete for the
    // next call. A missing folder would go unnoticed here and has to be created first.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    // The problems of the file, with this test's directory taken off the paths they name.
    std::vector<std::string> errors_of(const std::string& rel) {
        std::vector<std::string> errors = check_scene_file(*engine_, (dir_ / rel).string());
        // Makes the expected texts independent of the temporary folder: "<dir>/scenes/Bad.json:
        // ..." becomes "scenes/Bad.json: ...". A message without this prefix is left as it is.
        const std::string prefix = dir_.string() + "/";
        for (std::string& e : errors)
            if (e.rfind(prefix, 0) == 0) e.erase(0, prefix.size());
        return errors;
    }
    fs::path dir_;
    std::unique_ptr<Engine> engine_;
};

// Controller refers to "@hud" and "@truck.body/Probe" before either appears, so references can be
// resolved only once the objects exist. The first form names an object, the second a component on
// it.
const char* kLevel = R"({
  "format": 1, "name": "Level",
  "objects": [
    { "id": "gc", "name": "Controller",
      "components": [ { "type": "Probe", "label": "gc", "target": "@hud", "peer": "@truck.body/Probe" } ] },
    { "id": "hud", "name": "Hud", "active": false,
      "components": [ { "type": "Probe", "label": "hud" } ],
      "children": [ { "name": "Label", "components": [ { "type": "TextLabel", "text": "Go" } ] } ] },
    { "prefab": "truck", "id": "truck", "position": [10, 0, 4] }
  ]
})";

// Inside the prefab the child is plain "@body"; from the scene it is "truck.body", with the id of
// the instance in front. Two instances can thus use the same inner ids.
const char* kTruck = R"({
  "format": 1,
  "object": { "name": "Truck",
    "children": [ { "id": "body", "name": "Body", "components": [ { "type": "Probe", "label": "body", "target": "@body" } ] } ] }
})";

TEST_F(SceneTest, LoadsObjectsReferencesAndPrefabsOnTheNextFrame) {
    write("scenes/Level.json", kLevel);
    write("prefabs/truck.json", kTruck);
    ASSERT_TRUE(engine_->load_scene("Level"));
    EXPECT_EQ(engine_->find_object("Controller"), nullptr);  // not before the next frame
    engine_->tick(kDt);
    EXPECT_EQ(engine_->scene_name(), "Level");
    auto* gc = engine_->find_object("Controller")->get_component<Probe>();
    SceneObject* hud = engine_->find_path("Hud");
    // find_path returns the inactive Hud too, and a reference to it is filled in although its
    // Probe has not been created yet.
    EXPECT_EQ(gc->target.get(), hud);
    SceneObject* body = engine_->object_by_id("truck.body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(gc->peer.get(), body->get_component<Probe>());
    EXPECT_EQ(body->get_component<Probe>()->target.get(), body);  // prefab ids resolve inside the instance
    // The position comes from the instance in the scene file, as the prefab gives none.
    EXPECT_FLOAT_EQ(engine_->find_path("Truck")->position().x, 10);
    EXPECT_EQ(engine_->find_path("Hud/Label")->get_component<TextLabel>()->text, "Go");
    // The inactive object was not created; the others were, in file order, and started.
    EXPECT_EQ(journal(), (std::vector<std::string>{"gc:create", "gc:enable", "body:create", "body:enable",
                                                   "gc:start", "body:start"}));
    // Takes effect within the call, without a tick: the last journal line is already the enabling
    // of Hud's Probe.
    hud->set_active(true);
    EXPECT_EQ(journal().back(), "hud:enable");
}

TEST_F(SceneTest, ABadFileLoadsNothingAndReportsEveryProblem) {
    write("scenes/Bad.json", R"({
      "format": 1, "name": "Bad",
      "objects": [
        { "name": "A", "components": [ { "type": "Probe", "count": "ten", "target": "@nobody" } ] },
        { "name": "B", "components": [ { "type": "Nope" }, { "type": "TextLabel", "txt": "x" } ] },
        { "id": "dup", "name": "C" }, { "id": "dup", "name": "D" },
        { "name": "E", "components": [ { "type": "Button", "on_click": [ { "target": "@dup/Probe", "method": "Tick" } ] } ] },
        { "name": "F", "components": [ { "type": "Button", "on_click": [ { "target": "@dup", "method": "Tick" } ] } ] }
      ] })");
    // Compared in order. The unknown type and the duplicate id come first for the whole file, then
    // bad values, fields and references object by object, which is why objects 1 and 3 precede
    // object 0.
    const std::vector<std::string> expected = {
        "scenes/Bad.json: /objects/1/components/0/type (B): unknown type \"Nope\"",
        "scenes/Bad.json: /objects/3/id (D): duplicate id \"dup\"",
        "scenes/Bad.json: /objects/0/components/0/count (A): expected an integer, got \"ten\"",
        "scenes/Bad.json: /objects/0/components/0/target (A): dangling reference \"@nobody\": no object with "
        "id "
        "\"nobody\"",
        "scenes/Bad.json: /objects/1/components/1/txt (B): unknown field \"txt\" of TextLabel (did you mean "
        "\"text\"?)",
        "scenes/Bad.json: /objects/4/components/0/on_click/0/target (E): dangling reference \"@dup/Probe\": "
        "object \"dup\" has no Probe that fits the field",
        "scenes/Bad.json: /objects/5/components/0/on_click/0/method (F): an object target takes only "
        "\"set_active\", got \"Tick\"",
    };
    EXPECT_EQ(errors_of("scenes/Bad.json"), expected);

    write("scenes/Good.json", R"({"format": 1, "name": "Good", "objects": [ { "name": "Keep" } ]})");
    engine_->load_scene("Good");
    // Good has to be the running scene before Bad is tried, so that there is something to lose.
    engine_->tick(kDt);
    const auto before = Console::instance().size();
    engine_->load_scene("Bad");
    engine_->tick(kDt);
    EXPECT_EQ(engine_->scene_name(), "Good");
    EXPECT_NE(engine_->find_object("Keep"), nullptr);
    EXPECT_EQ(engine_->find_object("A"), nullptr);
    // The 7 is the number of entries in `expected` and changes with it.
    EXPECT_TRUE(Console::instance().contains("load_scene: \"Bad\" not loaded (7 problems)", before));
}

TEST_F(SceneTest, PointersEscapeKeysAndBrokenJsonIsReported) {
    write("scenes/Odd.json", R"({"format": 1, "objects": [ { "name": "A", "a/b~c": 1 } ]})");
    // The path is a JSON Pointer, in which "/" inside a key is written ~1 and "~" is written ~0,
    // so a/b~c turns into a~1b~0c. The message itself quotes the raw key.
    EXPECT_EQ(errors_of("scenes/Odd.json"),
              std::vector<std::string>{"scenes/Odd.json: /objects/0/a~1b~0c (A): unknown key \"a/b~c\""});
    write("scenes/Broken.json", "{ \"format\": 1, ");
    const auto errors = errors_of("scenes/Broken.json");
    ASSERT_EQ(errors.size(), 1u);
    // The text is 15 characters long, so column 16 is the place just after its end, where the
    // parser still expected a key.
    EXPECT_EQ(errors[0], "scenes/Broken.json: /: not valid JSON (line 1, column 16: syntax error)");
}

TEST_F(SceneTest, ProblemsInsideNestedPrefabsNameThePrefabFile) {
    write("prefabs/outer.json",
          R"({"format": 1, "object": {"name": "Outer", "children": [ {"prefab": "inner"} ]}})");
    write(
        "prefabs/inner.json",
        R"({"format": 1, "object": {"name": "Inner", "components": [ {"type": "TextLabel", "text": 5} ]}})");
    // The file and pointer lead to the inner prefab, where the mistake has to be corrected, while
    // (Outer/Inner) gives the object's place in the tree.
    const std::vector<std::string> expected = {
        "prefabs/inner.json: /object/components/0/text (Outer/Inner): expected a string, got 5"};
    EXPECT_EQ(errors_of("prefabs/outer.json"), expected);
    write("scenes/Uses.json", R"({"format": 1, "objects": [ {"prefab": "outer"} ]})");
    // Going through a scene adds one more level of nesting but must not change the message.
    EXPECT_EQ(errors_of("scenes/Uses.json"), expected);
}

TEST_F(SceneTest, PrefabsInFoldersLoadByTheirPathAndNamesCannotLeaveThePrefabFolder) {
    fs::create_directories(dir_ / "prefabs" / "trucks");
    write(
        "prefabs/trucks/small.json",
        R"({"format": 1, "object": {"name": "Small", "components": [ {"type": "TextLabel", "text": 5} ]}})");
    write("scenes/Road.json", R"({"format": 1, "objects": [ {"prefab": "trucks/small"} ]})");
    // The number 5 given as text is there on purpose: its error can appear only if the prefab in
    // the subfolder was found and read.
    const std::vector<std::string> bad_text = {
        "prefabs/trucks/small.json: /object/components/0/text (Small): expected a string, got 5"};
    EXPECT_EQ(errors_of("scenes/Road.json"), bad_text);
    EXPECT_EQ(errors_of("prefabs/trucks/small.json"), bad_text);

    // A valid prefab one level above prefabs/, so a name that did reach it would give no error.
    write("outside.json", R"({"format": 1, "object": {"name": "Outside"}})");
    // The last name has four backslashes here, two in the JSON file and one after parsing, so the
    // loader sees trucks\small.
    for (const char* name : {"../outside", "/outside", "trucks/", "trucks//small", "trucks\\\\small"}) {
        write("scenes/Escape.json",
              std::string(R"({"format": 1, "objects": [ {"prefab": ")") + name + "\"} ]}");
        // Refused without reading: the file outside would have loaded without a problem.
        EXPECT_EQ(errors_of("scenes/Escape.json").size(), 1u) << name;
    }
}

// The prefabs a scene needs and its object count are gathered while the file is parsed; a
// repeated "objects" (the last one counts) and files the fallback reader takes give the same
// result as a walk of the finished document.
TEST_F(SceneTest, ReadingFindsThePrefabsOfTheObjectsThatCount) {
    for (const char* name : {"a", "b", "c"})
        write(std::string("prefabs/") + name + ".json",
              std::string(R"({"format": 1, "object": {"name": ")") + name + R"("}})");
    struct Case {
        const char* scene;
        // Names of the prefabs expected to be read, in the order in which the source lists them.
        std::vector<std::string> prefabs;
        std::size_t objects;
    };
    // In the first case a, its child, the grandchild b and the Spawner's object make 4. The "c" is
    // a field of a component and not an instance, so it is not read. In the second only the last
    // "objects" counts: b with its child c, so 2.
    const Case cases[] = {
        {R"({"objects": [{"prefab": "a", "children": [{"children": [{"prefab": "b"}]}]},)"
         R"( {"components": [{"type": "Spawner", "prefab": "c"}]}]})",
         {"a", "b"},
         4},
        {R"({"objects": [{"prefab": "a"}], "objects": [{"prefab": "b", "children": [{"prefab": "c"}]}]})",
         {"b", "c"},
         2},
        {R"({"objects": [{"prefab": "a"}], "objects": 5})", {}, 0},
        {R"({"objects": [{"prefab": "a"}, {"name": "caf\u00e9", "prefab": "b"}]})", {"a", "b"}, 2},
        {R"({"objects": {"prefab": "a"}})", {}, 0},
        {R"([{"prefab": "a"}])", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        write("scenes/S.json", c.scene);
        const auto source = read_scene_source((dir_ / "scenes/S.json").string(), dir_.string());
        // front() is evaluated only when the check fails, and then the list has an entry. Reading
        // alone reports nothing for an "objects" of the wrong kind; it just finds no objects.
        EXPECT_TRUE(source->errors.empty()) << source->errors.front();
        std::vector<std::string> read;
        for (const auto& [prefab, doc] : source->prefabs) read.push_back(prefab);
        EXPECT_EQ(read, c.prefabs);
        EXPECT_EQ(source->object_count, c.objects);
    }
}

TEST_F(SceneTest, UnknownSceneKeepsTheCurrentOne) {
    write("scenes/Good.json", R"({"format": 1, "name": "Good", "objects": [ { "name": "Keep" } ]})");
    engine_->load_scene("Good");
    engine_->tick(kDt);
    const auto before = Console::instance().size();
    // An unknown name is refused by the call itself. The tick after it shows that nothing was left
    // waiting to be loaded.
    EXPECT_FALSE(engine_->load_scene("Missing"));
    engine_->tick(kDt);
    EXPECT_EQ(engine_->scene_name(), "Good");
    EXPECT_TRUE(Console::instance().contains("unknown scene \"Missing\"", before));
}

TEST_F(SceneTest, SurvivorsKeepTheirWholeTreeAcrossLoads) {
    write("scenes/One.json", R"({"format": 1, "name": "One", "objects": [
        { "name": "Manager", "components": [ { "type": "Probe", "label": "m" } ],
          "children": [ { "name": "Child", "components": [ { "type": "Probe", "label": "c" } ] } ] },
        { "name": "Local", "components": [ { "type": "Probe", "label": "l" } ] } ]})");
    write("scenes/Two.json", R"({"format": 1, "name": "Two", "objects": [ { "name": "Fresh" } ]})");
    engine_->load_scene("One");
    engine_->tick(kDt);
    // Only the parent is marked; Child has to come along because it belongs to that tree.
    engine_->find_path("Manager")->keep_across_loads();
    // Drops the lines from loading One, so the journal shows just what changing to Two does.
    journal().clear();
    engine_->load_scene("Two");
    engine_->tick(kDt);
    EXPECT_NE(engine_->find_path("Manager/Child"), nullptr);
    EXPECT_EQ(engine_->find_path("Local"), nullptr);
    EXPECT_NE(engine_->find_path("Fresh"), nullptr);
    // Only Local is torn down. The survivors m and c add no lines, so they were neither disabled
    // nor created again.
    EXPECT_EQ(journal(), (std::vector<std::string>{"l:disable", "l:destroy"}));
}

// A loaded object lists its per-frame components wherever they sit among the others (here after
// components that have no per-frame moment), in the order of the file's tree.
TEST_F(SceneTest, LoadedComponentsUpdateInTreeOrder) {
    write("scenes/Ticks.json", R"({"format": 1, "name": "Ticks", "objects": [
        { "name": "A", "components": [ { "type": "Button" }, { "type": "Probe", "label": "a" } ],
          "children": [ { "name": "Quiet", "components": [ { "type": "Button" } ] },
                        { "name": "A1", "components": [ { "type": "Button" }, { "type": "Button" },
                                                        { "type": "Probe", "label": "a1" } ] } ] },
        { "name": "B", "components": [ { "type": "Probe", "label": "b" } ] } ]})");
    engine_->load_scene("Ticks");
    engine_->tick(kDt);
    for (const char* path : {"A", "A/A1", "B"})
        engine_->find_path(path)->get_component<Probe>()->log_updates = true;
    // Removes the create, enable and start lines, leaving the updates of a single tick to compare.
    journal().clear();
    engine_->tick(kDt);
    // Parents come before their children, and a whole subtree before the next root: A, then A1,
    // then B. Quiet has no Probe and adds nothing.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:update", "a1:update", "b:update"}));
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilReleased) {
    write("scenes/Next.json", R"({"format": 1, "name": "Next", "objects": [ { "name": "Arrived" } ]})");
    auto load = engine_->load_scene_async("Next");
    // Held back before the first tick, so the scene cannot be activated while the test waits for
    // its progress.
    load->allow_activation(false);
    ASSERT_TRUE(
        testsupport::wait_until([&] { return load->progress() >= 0.9f; }, [&] { engine_->tick(kDt); }));
    // Gives the held load more running time, in which it must neither pass 0.9 nor create objects.
    advance(*engine_, 0.5);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->done());
    EXPECT_EQ(engine_->find_object("Arrived"), nullptr);
    load->allow_activation(true);
    // Permission alone finishes nothing; activation is left to the next tick.
    EXPECT_FALSE(load->done());
    engine_->tick(kDt);
    EXPECT_TRUE(load->done());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_NE(engine_->find_object("Arrived"), nullptr);
}

}  // namespace

// Engine helpers for game components: scene references a component requires (the message names
// the registered field, also one declared on a registered base type, and the object; the
// per-frame form reports each field once) and the one-per-run instance.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

using namespace engine;

namespace {

class DoorBase : public Component {
public:
    Ref<SceneObject> frame;
};

// Adds its own registered reference and one left out of the registry. The small methods expose
// helpers that component code calls on itself, so that the tests can use them from outside.
class Door : public DoorBase {
public:
    Ref<SceneObject> leaf;
    Ref<SceneObject> unregistered;

    SceneObject* need_leaf() { return required(&Door::leaf); }
    // frame is declared in the base, so &Door::frame is a pointer to a member of DoorBase; the
    // helper has to accept that type for a Door.
    SceneObject* need_frame() { return required(&Door::frame); }
    SceneObject* need_leaf_each_frame() { return required_once(&Door::leaf); }
    SceneObject* need_frame_each_frame() { return required_once(&Door::frame); }
    void show_leaf(bool on) { set_active_required(&Door::leaf, on); }
    SceneObject* need_unregistered() { return required(&Door::unregistered); }
    // Looks the name up from the address of the member itself, here one that belongs to the base
    // part of the object.
    std::string name_of_frame() const { return field_name(&frame); }
};

class SceneRefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& reg = Registry::instance();
        reg.component<DoorBase>("DoorBase").field("frame", &DoorBase::frame);
        // Naming the base links the two registrations; frame is registered for DoorBase alone and
        // is found for a Door through this link.
        reg.component<Door>("Door").base<DoorBase>().field("leaf", &Door::leaf);
        door = engine_.create_object("Hall")->add_component<Door>();
        // Cleared after the door is set up, so the counts below start from an empty console.
        Console::instance().clear();
    }
    // Error lines equal to `line` written since SetUp.
    std::size_t count(const std::string& line) const {
        std::size_t n = 0;
        for (const LogLine& l : Console::instance().lines())
            n += l.level == LogLevel::Error && l.text == line;
        return n;
    }
    Engine engine_;
    Door* door = nullptr;
};

TEST_F(SceneRefsTest, AnEmptyReferenceNamesItsRegisteredFieldEveryTime) {
    EXPECT_EQ(door->need_leaf(), nullptr);
    EXPECT_EQ(door->need_leaf(), nullptr);
    EXPECT_EQ(door->need_frame(), nullptr);
    // Switching an empty reference reports it as well: two calls of need_leaf and this one make
    // the 3 lines expected below.
    door->show_leaf(true);
    EXPECT_EQ(count("Door.leaf is not set (\"Hall\")"), 3u);
    // The message carries the component's own type, Door, although the field comes from DoorBase.
    EXPECT_EQ(count("Door.frame is not set (\"Hall\")"), 1u);
    EXPECT_EQ(door->name_of_frame(), "frame");
    EXPECT_EQ(door->need_unregistered(), nullptr);
    // Without a registered name the message falls back to a placeholder, and the call still
    // returns null.
    EXPECT_EQ(count("Door.<unregistered field> is not set (\"Hall\")"), 1u);
}

TEST_F(SceneRefsTest, TheEveryFrameFormReportsEachFieldOnceAndSetTargetsAreReturned) {
    // Three rounds over two fields must give one line for each field. A single flag for the whole
    // component would silence the second field.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(door->need_leaf_each_frame(), nullptr);
        EXPECT_EQ(door->need_frame_each_frame(), nullptr);
    }
    EXPECT_EQ(count("Door.leaf is not set (\"Hall\")"), 1u);
    EXPECT_EQ(count("Door.frame is not set (\"Hall\")"), 1u);

    SceneObject* leaf = engine_.create_object("Leaf");
    door->leaf = leaf;
    EXPECT_EQ(door->need_leaf_each_frame(), leaf);
    door->show_leaf(false);
    EXPECT_FALSE(leaf->active_self());
    door->show_leaf(true);
    EXPECT_TRUE(leaf->active_self());
}

// Claims the run's instance when created; `keep` as the scene file gives it.
class Keeper : public Component {
public:
    // Shared by the Keepers of successive scenes. Being a Ref, it reads empty once its component
    // is destroyed, which lets a later copy claim it.
    static inline Ref<Keeper> instance;
    bool keep = true;
    static inline int claims = 0;  // successful claims
    bool claimed = false;
    // The claim is made on creation and uses keep, so the value from the scene file must be in
    // place by then. A refused copy adds 0 to claims.
    void on_create() override {
        claimed = claim_single_instance(instance, *this, keep);
        claims += claimed;
    }
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().component<Keeper>("Keeper").field("keep", &Keeper::keep);
        // Static members outlive the engine of the previous test, so both are reset before a new
        // run.
        Keeper::instance = nullptr;
        Keeper::claims = 0;
        // The running test's name is part of the path, so the two tests do not share a directory.
        dir_ = std::filesystem::temp_directory_path() /
               ("hh_single_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_ / "scenes");
        // Writes two scenes that differ only in keep. Each stream is a temporary that closes at
        // the end of its statement, so the files are complete before the engine is created.
        for (const char* keep : {"true", "false"})
            std::ofstream(dir_ / "scenes" / (std::string("Keep_") + keep + ".json"))
                << R"({"format": 1, "name": "S", "objects": [ { "name": "Manager", "components": [)"
                   R"( { "type": "Keeper", "keep": )"
                << keep << R"( } ] }, { "name": "Local" } ]})";
        engine_ = std::make_unique<Engine>(dir_.string());
    }
    void TearDown() override {
        // The engine goes first, while the directory it was given still exists.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    void load(const std::string& scene) {
        // A failed ASSERT leaves this helper but not the calling test, which is why the tests
        // check the instance again before using it.
        ASSERT_TRUE(engine_->load_scene(scene));
        engine_->tick(1.0 / 60);
        engine_->tick(1.0 / 60);  // a copy's own destruction lands at the end of its first frame
    }
    std::size_t keepers() const { return engine_->find_all<Keeper>().size(); }
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(SingleInstanceTest, TheFirstSurvivesLoadsAndLaterCopiesDestroyThemselves) {
    load("Keep_true");
    Keeper* first = Keeper::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->claimed);
    // Loading the same scene again brings a second Manager. Its Keeper is refused and the first
    // stays the instance, so claims remains 1.
    load("Keep_true");
    EXPECT_EQ(Keeper::instance.get(), first);
    EXPECT_EQ(Keeper::claims, 1);
    EXPECT_EQ(keepers(), 1u);
    std::size_t managers = 0;
    // Counts the objects as well as the components: the refused copy must take its whole Manager
    // object with it.
    for (SceneObject* root : engine_->roots()) managers += root->name() == "Manager";
    EXPECT_EQ(managers, 1u);
}

TEST_F(SingleInstanceTest, WithoutKeepingTheInstanceEndsWithItsSceneAndTheNextCopyTakesOver) {
    load("Keep_false");
    Keeper* first = Keeper::instance.get();
    ASSERT_NE(first, nullptr);
    // The first Keeper came with keep false, so it ends with its scene and the instance is free
    // for the new copy.
    load("Keep_true");
    Keeper* second = Keeper::instance.get();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->claimed);
    // Two claims prove the takeover. Comparing addresses would not, since the new component may be
    // placed where the old one was.
    EXPECT_EQ(Keeper::claims, 2);
    EXPECT_EQ(keepers(), 1u);
}

}  // namespace

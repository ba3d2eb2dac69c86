// Scene references a component requires: the message names the registered field (also one
// declared on a registered base type) and the object; the per-frame form reports each field once.

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

using namespace engine;

namespace {

class DoorBase : public Component {
public:
    Ref<SceneObject> frame;
};

// Public wrappers let the tests call, from outside, the lookups that a component makes on its own
// fields.
class Door : public DoorBase {
public:
    Ref<SceneObject> leaf;
    // Left out of the registration in SetUp, so the lookup has no name for it and prints a
    // placeholder.
    Ref<SceneObject> unregistered;

    SceneObject* need_leaf() { return required(&Door::leaf); }
    SceneObject* need_frame() { return required(&Door::frame); }
    SceneObject* need_leaf_each_frame() { return required_once(&Door::leaf); }
    SceneObject* need_frame_each_frame() { return required_once(&Door::frame); }
    void show_leaf(bool on) { set_active_required(&Door::leaf, on); }
    SceneObject* need_unregistered() { return required(&Door::unregistered); }
    std::string name_of_frame() const { return field_name(&frame); }
};

class SceneRefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& reg = Registry::instance();
        reg.component<DoorBase>("DoorBase").field("frame", &DoorBase::frame);
        // The base link lets a lookup on Door find the name of the inherited field. The message
        // still begins with Door, the component's own type, not DoorBase.
        reg.component<Door>("Door").base<DoorBase>().field("leaf", &Door::leaf);
        door = engine_.create_object("Hall")->add_component<Door>();
        // Cleared last, so that count sees only errors written by the test body.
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
    // Points into engine_, which owns the component, so it is valid only as long as the engine
    // lives.
    Door* door = nullptr;
};

TEST_F(SceneRefsTest, AnEmptyReferenceNamesItsRegisteredFieldEveryTime) {
    EXPECT_EQ(door->need_leaf(), nullptr);
    EXPECT_EQ(door->need_leaf(), nullptr);
    EXPECT_EQ(door->need_frame(), nullptr);
    door->show_leaf(true);
    // Two direct lookups and one through show_leaf: the plain form does not hold back repeats.
    EXPECT_EQ(count("Door.leaf is not set (\"Hall\")"), 3u);
    EXPECT_EQ(count("Door.frame is not set (\"Hall\")"), 1u);
    EXPECT_EQ(door->name_of_frame(), "frame");
    EXPECT_EQ(door->need_unregistered(), nullptr);
    EXPECT_EQ(count("Door.<unregistered field> is not set (\"Hall\")"), 1u);
}

TEST_F(SceneRefsTest, TheEveryFrameFormReportsEachFieldOnceAndSetTargetsAreReturned) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(door->need_leaf_each_frame(), nullptr);
        EXPECT_EQ(door->need_frame_each_frame(), nullptr);
    }
    // Three rounds over two fields give one line for each field, so the first report for leaf does
    // not silence frame.
    EXPECT_EQ(count("Door.leaf is not set (\"Hall\")"), 1u);
    EXPECT_EQ(count("Door.frame is not set (\"Hall\")"), 1u);

    SceneObject* leaf = engine_.create_object("Leaf");
    door->leaf = leaf;
    // An earlier report does not block the field: once it is set, the same call returns its
    // target.
    EXPECT_EQ(door->need_leaf_each_frame(), leaf);
    door->show_leaf(false);
    EXPECT_FALSE(leaf->active_self());
    door->show_leaf(true);
    EXPECT_TRUE(leaf->active_self());
}

}  // namespace

/*
 * Builds small scenes by hand, drives the helicopter mission through its trigger entry points,
 * then reads back what is shown, joined or logged. Each test hands the mission an object carrying
 * the tag in question and steps the engine for as long as the delays need. The destination depends
 * on the level number in the shared SaveData singleton, so that number is set before the mission
 * is built, and tests that change it put it back to 0. Waits are split around a deadline, such as
 * 0.95 s and then 0.1 s for a one second delay.
 */
#include "MissionsFixture.h"
#include "missions/HeliCopterControl.h"
#include "missions/HeliCopterControl1.h"
#include "platform/engine/Audio.h"
#include "platform/physics/Physics.h"
#include "progress/SaveData.h"

using engine::Vec3;

namespace {

class HeliCopterTest : public MissionsTest {
protected:
    engine::SceneObject* hidden(const std::string& name) {
        engine::SceneObject* o = make(name);
        o->set_active(false);
        return o;
    }
    // The tests pass this object straight to on_trigger_enter, so it needs a tag but no collider
    // and no place in the world.
    engine::SceneObject* tagged(const std::string& tag) {
        engine::SceneObject* o = make(tag + "Volume");
        o->set_tag(tag);
        return o;
    }
    // A mission with its dummy at (10, 5, 0) turned 90 degrees, the real helicopter parked far
    // away, and the load standing on a joint fixed to the world, 4 m below the dummy.
    template <class T>
    T* mission(int destinations) {
        auto* m = make("Helicopter")->add_component<T>();
        m->LevelComplete = hidden("LevelComplete");
        m->LevelCompletetxt = hidden("LevelCompletetxt");
        engine::SceneObject* dummy = make("DummyHali");
        dummy->set_position({10, 5, 0});
        dummy->set_euler_angles({0, 90, 0});
        m->DummyHali = dummy;
        engine::SceneObject* hali = make("Hali");
        hali->set_position({-50, 0, 0});
        auto* body = hali->add_component<physics::PhysicsBody>();
        body->mass = 500;
        // Without gravity the helicopter moves only as the tests set its velocity and as the load
        // pulls on it.
        body->use_gravity = false;
        hali->add_component<physics::BoxCollider>();
        m->Hali = hali;
        m->HaliRigedBody = body;
        engine::SceneObject* load = make("Load");
        load->set_position({10, 1, 0});
        load->add_component<physics::PhysicsBody>()->mass = 20;
        load->add_component<physics::BoxCollider>();
        load->add_component<physics::FixedJoint>();
        m->ConfigCube = load;
        m->HaliPartical = hidden("HaliPartical");
        // The position in this list is the level number that selects the destination, so the names
        // run from Final0.
        for (int i = 0; i < destinations; ++i)
            m->FinnalTriggers.push_back(hidden("Final" + std::to_string(i)));
        return m;
    }
};

// Level 1 with three destinations must show index 1 and leave 0 and 2 hidden. The real helicopter
// must jump from x = -50 to the dummy's place and heading, and the load's own joint must change
// its other end from the world to the helicopter's body.
TEST_F(HeliCopterTest, PickUpSwapsTheHelicopterHangsTheLoadAndShowsThisLevelsDestination) {
    SaveData::Instance().CurrentLevel = 1;
    auto* m = mission<HeliCopterControl>(3);
    run(10);
    const Vec3 parked = m->ConfigCube.get()->position();
    EXPECT_NEAR(parked.y, 1, 0.05f);  // held by the world before the pick-up

    m->on_trigger_enter(*tagged("JoinAnimal"));
    EXPECT_FALSE(m->DummyHali.get()->active_self());
    EXPECT_NEAR(m->Hali.get()->position().x, 10, 1e-4f);
    EXPECT_NEAR(m->Hali.get()->euler_angles().y, 90, 1e-3f);
    EXPECT_TRUE(m->HaliPartical.get()->active_self());
    EXPECT_EQ(m->ConfigCube.get()->get_component<physics::Joint>()->connected_body.get(),
              m->HaliRigedBody.get());
    EXPECT_FALSE(m->FinnalTriggers[0].get()->active_self());
    EXPECT_TRUE(m->FinnalTriggers[1].get()->active_self());
    EXPECT_FALSE(m->FinnalTriggers[2].get()->active_self());

    // The helicopter climbs; the load goes with it.
    for (int i = 0; i < 60; ++i) {
        // The velocity is set anew before each frame because the hanging load would otherwise slow
        // the climb.
        m->HaliRigedBody.get()->set_velocity({0, 5, 0});
        run(1);
    }
    EXPECT_GT(m->ConfigCube.get()->position().y, parked.y + 3);
    EXPECT_NEAR(m->Hali.get()->position().y - m->ConfigCube.get()->position().y, 4, 0.3f);

    run_for(1.9);  // 3 s after the pick-up in all
    EXPECT_TRUE(m->HaliPartical.get()->active_self());
    run_for(0.2);
    EXPECT_FALSE(m->HaliPartical.get()->active_self());
    SaveData::Instance().CurrentLevel = 0;
}

TEST_F(HeliCopterTest, ARopeLyingSlackAndOffUntilThePickUpThenCarriesTheLoad) {
    engine::SceneObject* ground = make("Ground");
    ground->set_position({0, -0.5f, 0});
    ground->add_component<physics::BoxCollider>()->size = {40, 1, 40};
    auto* m = mission<HeliCopterControl>(1);
    engine::SceneObject* load = m->ConfigCube.get();
    // Without this joint the load can fall. The single frame lets the destruction take effect
    // before the rope becomes the load's joint.
    engine().destroy(load->get_component<physics::FixedJoint>());
    run(1);
    // A rope from the top of the load to the helicopter's belly, 3 m long.
    auto* rope = load->add_component<physics::SpringJoint>();
    // An enabled joint with no connected body would tie the load to the world, as the fixture's
    // joint does, and it could not fall freely.
    rope->set_enabled(false);
    rope->anchor = {0, 0.5f, 0};
    rope->spring = 2000;
    rope->damper = 200;
    rope->max_distance = 3;
    run_for(1.5);
    // The ground's top is at -0.5 + 0.5 = 0, so a load 1 m high rests with its centre at 0.5.
    EXPECT_NEAR(load->position().y, 0.5f, 0.1f);  // free on the ground: it has fallen to it
    m->on_trigger_enter(*tagged("JoinAnimal"));
    EXPECT_TRUE(rope->enabled());
    EXPECT_EQ(rope->connected_body.get(), m->HaliRigedBody.get());
    for (int i = 0; i < 120; ++i) {
        m->HaliRigedBody.get()->set_velocity({0, 3, 0});
        run(1);
    }
    // Hanging below the helicopter on the stretched rope.
    const Vec3 below = m->Hali.get()->position() - load->position();
    EXPECT_NEAR(below.x, 0, 0.3f);
    // The anchor is 0.5 m above the load's centre and the rope is 3 m long, which gives 3.5. The
    // stretch under 20 kg, about 196 N / 2000 = 0.1 m, stays inside the tolerance.
    EXPECT_NEAR(below.y, 3.5f, 0.4f);
}

TEST_F(HeliCopterTest, ArrivalShowsTheTextThenThePanelOneSecondLater) {
    auto* m = mission<HeliCopterControl>(1);
    run(1);
    m->on_trigger_enter(*tagged("Final"));
    EXPECT_TRUE(m->LevelCompletetxt.get()->active_self());
    EXPECT_FALSE(m->LevelComplete.get()->active_self());
    run_for(0.95);
    EXPECT_FALSE(m->LevelComplete.get()->active_self());
    run_for(0.1);
    EXPECT_FALSE(m->LevelCompletetxt.get()->active_self());
    EXPECT_TRUE(m->LevelComplete.get()->active_self());
}

// With two destinations the valid levels are 0 and 1, so -1 lies below the range, 2 is the first
// value past it and 7 is well beyond. The rest of the pick-up must still happen.
TEST_F(HeliCopterTest, LevelOutsideTheDestinationsShowsNoneAndFailsNothing) {
    for (int level : {-1, 2, 7}) {
        SaveData::Instance().CurrentLevel = level;
        auto* m = mission<HeliCopterControl>(2);
        run(1);
        m->on_trigger_enter(*tagged("JoinAnimal"));
        run(1);
        for (const auto& d : m->FinnalTriggers) EXPECT_FALSE(d.get()->active_self()) << level;
        EXPECT_TRUE(m->HaliPartical.get()->active_self());
    }
    // Any console line at all fails the test, and its text becomes the failure message.
    for (const auto& line : engine::Console::instance().lines()) ADD_FAILURE() << line.text;
    SaveData::Instance().CurrentLevel = 0;
}

TEST_F(HeliCopterTest, CheckpointsOnlyCountWithTheCheckpointMission) {
    auto* with = mission<HeliCopterControl1>(1);
    auto* source = with->object().add_component<engine::AudioSource>();
    with->audioSource = source;
    with->audioClip = std::make_shared<engine::AudioClip>();
    auto* without = mission<HeliCopterControl>(1);
    engine::SceneObject* checkpoint = tagged("chkpoint");
    engine::SceneObject* ring = make("Ring", checkpoint);
    engine::SceneObject* passed = hidden("Passed");
    passed->set_parent(checkpoint);
    run(1);

    // The plain mission gets the same volume first. Had it reacted, the ring would already be
    // swapped before the checkpoint mission has its turn.
    without->on_trigger_enter(*checkpoint);
    EXPECT_TRUE(ring->active_self());
    EXPECT_FALSE(passed->active_self());

    with->on_trigger_enter(*checkpoint);
    EXPECT_FALSE(ring->active_self());
    EXPECT_TRUE(passed->active_self());
    EXPECT_EQ(source->one_shots_playing(), 1u);
    with->on_trigger_enter(*checkpoint);  // passing again replays the sound
    EXPECT_EQ(source->one_shots_playing(), 2u);
}

TEST_F(HeliCopterTest, LoadWithoutJointIsReportedAndThePickUpGoesOn) {
    auto* m = mission<HeliCopterControl>(1);
    engine().destroy(m->ConfigCube.get()->get_component<physics::FixedJoint>());
    m->LevelComplete = {};
    run(1);
    m->on_trigger_enter(*tagged("JoinAnimal"));
    m->on_trigger_enter(*tagged("Final"));
    // Running past the one second arrival delay makes the mission reach for the panel that was
    // cleared above, which is what produces the second report.
    run_for(1.1);
    EXPECT_EQ(log_count("HeliCopterControl: the load \"Load\" has no joint; it is not hung"), 1u);
    EXPECT_EQ(log_count("HeliCopterControl.LevelComplete is not set (\"Helicopter\")"), 1u);
    EXPECT_TRUE(m->HaliPartical.get()->active_self());
    EXPECT_FALSE(m->DummyHali.get()->active_self());
}

}  // namespace

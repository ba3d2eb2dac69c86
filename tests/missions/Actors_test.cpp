#include "MissionsFixture.h"
#include "missions/DropPassenger.h"
#include "missions/PassengerAnimation1.h"
#include "missions/Sheep.h"
#include "missions/animalSound.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"

using engine::Vec3;

namespace {

class ActorsTest : public MissionsTest {
protected:
    engine::SceneObject* tagged(const std::string& tag) {
        engine::SceneObject* o = make(tag + "Volume");
        o->set_tag(tag);
        return o;
    }
    engine::SceneObject* waypoint(const std::string& name, Vec3 at) {
        engine::SceneObject* o = make(name);
        o->set_position(at);
        return o;
    }
    // The direction the walker looks along, flattened.
    static Vec3 heading(const engine::SceneObject& o) {
        Vec3 f = o.forward();
        f.y = 0;
        return f.normalized();
    }
};

TEST_F(ActorsTest, SheepHitByACamelReactsEveryTime) {
    engine::SceneObject* sheep = make("Sheep");
    auto* animator = sheep->add_component<engine::Animator>();
    auto* source = sheep->add_component<engine::AudioSource>();
    engine::SceneObject* particles = make("Particles");
    particles->set_active(false);
    auto* s = sheep->add_component<Sheep>();
    s->audioSource = source;
    s->SheepSound = std::make_shared<engine::AudioClip>();
    s->Partical = particles;

    s->on_trigger_enter(*tagged("Dog"));
    EXPECT_FALSE(particles->active_self());
    EXPECT_FALSE(animator->is_trigger_set("Hit"));

    engine::SceneObject* camel = tagged("Camel");
    for (int hit = 1; hit <= 2; ++hit) {
        s->on_trigger_enter(*camel);
        EXPECT_TRUE(particles->active_self());
        EXPECT_EQ(source->one_shots_playing(), std::size_t(hit));
        EXPECT_TRUE(animator->consume_trigger("Hit"));
    }
}

TEST_F(ActorsTest, AnimalCallsEveryTenSecondsUntilDisabled) {
    engine::SceneObject* goat = make("Goat");
    auto* voice = goat->add_component<engine::AudioSource>();
    voice->clip = std::make_shared<engine::AudioClip>();  // one second long
    auto* call = goat->add_component<animalSound>();
    call->animalVoice = voice;
    // {seconds, sounding}
    const std::pair<double, bool> samples[] = {{0.5, true}, {5, false}, {10.5, true}, {12, false}};
    run(1);
    const double start = engine().time();
    for (auto [at, sounding] : samples) {
        run_for(start + at - engine().time());
        EXPECT_EQ(voice->is_playing(), sounding) << "at " << at;
    }
    run_for(start + 15 - engine().time());
    call->set_enabled(false);
    run_for(10);
    EXPECT_FALSE(voice->is_playing());
    call->set_enabled(true);
    run_for(10);
    EXPECT_FALSE(voice->is_playing());
    EXPECT_EQ(engine().waiting_sequences(), 0u);
}

TEST_F(ActorsTest, PassengerFacesTheFirstWaypointLeftAndSitsAtTheSeat) {
    engine::SceneObject* walker = make("Passenger");
    auto* animator = walker->add_component<engine::Animator>();
    auto* p = walker->add_component<DropPassenger>();
    engine::SceneObject* targets[] = {waypoint("T1", {0, 0, 10}), waypoint("T2", {10, 0, 0}),
                                      waypoint("T3", {0, 0, -10}), waypoint("T4", {-10, 0, 0}),
                                      waypoint("Seat", {10, 0, 10})};
    p->target1 = targets[0];
    p->target2 = targets[1];
    p->target3 = targets[2];
    p->target4 = targets[3];
    p->target5 = targets[4];
    run(1);
    EXPECT_NEAR(heading(*walker).z, 1, 1e-4f);

    // "Stairs" first takes out the third waypoint; the first still leads.
    p->on_trigger_enter(*tagged("Stairs"));
    run(2);
    EXPECT_FALSE(p->target3.get());
    EXPECT_NEAR(heading(*walker).z, 1, 1e-4f);

    const std::pair<const char*, Vec3> legs[] = {
        {"DropOff", {1, 0, 0}}, {"Stairs5", {-1, 0, 0}}, {"DropOF", {0.7071f, 0, 0.7071f}}};
    for (auto [tag, facing] : legs) {
        p->on_trigger_enter(*tagged(tag));
        run(2);
        EXPECT_NEAR(heading(*walker).x, facing.x, 1e-3f) << tag;
        EXPECT_NEAR(heading(*walker).z, facing.z, 1e-3f) << tag;
    }
    EXPECT_FALSE(animator->get_bool("Sitting"));
    p->on_trigger_enter(*tagged("Stairs3"));
    run(2);
    EXPECT_TRUE(animator->get_bool("Sitting"));
    EXPECT_TRUE(p->target5.get());  // the seat stays
}

TEST_F(ActorsTest, PassengerIgnoresGoneWaypointsAndKeepsItsHeadingAtTheEnd) {
    engine::SceneObject* walker = make("Passenger");
    auto* p = walker->add_component<PassengerAnimation1>();
    p->target1 = waypoint("A", {5, 0, 0});
    p->target2 = waypoint("B", {0, 0, 5});
    run(1);
    EXPECT_NEAR(heading(*walker).x, 1, 1e-4f);
    engine::SceneObject* first = tagged("target1");
    p->on_trigger_enter(*first);
    run(1);
    p->on_trigger_enter(*first);              // already gone: nothing
    p->on_trigger_enter(*tagged("target3"));  // never set: nothing
    run(1);
    EXPECT_NEAR(heading(*walker).z, 1, 1e-4f);
    p->on_trigger_enter(*tagged("target2"));
    run(3);
    EXPECT_NEAR(heading(*walker).z, 1, 1e-4f);
    EXPECT_EQ(engine::Console::instance().size(), 0u);
}

}  // namespace

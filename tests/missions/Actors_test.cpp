/*
 * Tests how animals and passengers react to being touched, by handing their trigger handlers an
 * object with a given tag and no collider. The reaction is then read from animator triggers,
 * playing sounds, active flags, velocity or the direction faced. Some effects need the engine to
 * step first, such as the push on the dog and the passenger's turn, so run follows the event
 * there, while the sheep and tiger are checked at once.
 */
#include "MissionsFixture.h"
#include "missions/DropPassenger.h"
#include "missions/PassengerAnimation1.h"
#include "missions/Sheep.h"
#include "missions/animalSound.h"
#include "missions/dog.h"
#include "missions/tiger.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/kits/Kits.h"
#include "platform/physics/Physics.h"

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
        // Dropping the height and normalising makes the result comparable with unit vectors along
        // x and z.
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

    // Another tag must leave the sheep alone, so the reactions below come from the camel.
    s->on_trigger_enter(*tagged("Dog"));
    EXPECT_FALSE(particles->active_self());
    EXPECT_FALSE(animator->is_trigger_set("Hit"));

    engine::SceneObject* camel = tagged("Camel");
    for (int hit = 1; hit <= 2; ++hit) {
        s->on_trigger_enter(*camel);
        EXPECT_TRUE(particles->active_self());
        EXPECT_EQ(source->one_shots_playing(), std::size_t(hit));
        // Consuming the trigger clears it, so the second hit has to set it again. No time passes
        // between the hits, so the first sound is still playing and the count rises to 2.
        EXPECT_TRUE(animator->consume_trigger("Hit"));
    }
}

TEST_F(ActorsTest, DogHitByACamelStopsIsPushedSidewaysAndSilencesTheCamel) {
    engine::SceneObject* d = make("Dog");
    d->set_euler_angles({0, 90, 0});  // its right is -z
    auto* animator = d->add_component<engine::Animator>();
    auto* source = d->add_component<engine::AudioSource>();
    auto* body = d->add_component<physics::PhysicsBody>();
    body->mass = 20;
    body->use_gravity = false;
    d->add_component<physics::SphereCollider>();
    auto* path = d->add_component<kits::WaypointFollower>();
    // The path leads along x while the push acts along z, so stopping and being pushed show up on
    // separate axes.
    path->points = {{0, 0, 0}, {50, 0, 0}};
    auto* reaction = d->add_component<dog>();
    reaction->audioSource = source;
    reaction->SheepSound = std::make_shared<engine::AudioClip>();
    reaction->Partical = make("Blood");
    reaction->Partical.get()->set_active(false);

    engine::SceneObject* camel = tagged("Camel");
    camel->add_component<engine::AudioSource>();
    std::vector<kits::ConstantSpin*> spins;
    for (int i = 0; i < 5; ++i)
        spins.push_back(make("Part" + std::to_string(i), camel)->add_component<kits::ConstantSpin>());
    run(2);
    reaction->on_trigger_enter(*camel);
    // Several steps run, yet the speed checked below is that of a single step of force; a force
    // applied on each of them would give a higher one.
    run(3);
    EXPECT_FALSE(path->moving);
    EXPECT_TRUE(reaction->Partical.get()->active_self());
    EXPECT_EQ(source->one_shots_playing(), 1u);
    EXPECT_TRUE(animator->is_trigger_set("Hit"));
    // A force of 1000 N for one step of 0.02 s on 20 kg: 1 m/s along the dog's right.
    EXPECT_NEAR(body->velocity().z, -1, 0.05f);
    EXPECT_NEAR(body->velocity().x, 0, 0.05f);
    // Of the camel's five children, those at index 2 and 4 stop spinning and the others go on.
    const bool spinning[] = {true, true, false, true, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(spins[i]->enabled(), spinning[i]) << "part " << i;
    EXPECT_FALSE(camel->get_component<engine::AudioSource>()->enabled());
}

TEST_F(ActorsTest, TigerAttacksTheDeerAtItsAttackVolume) {
    engine::SceneObject* t = make("Tiger");
    auto* animator = t->add_component<engine::Animator>();
    auto* path = t->add_component<kits::WaypointFollower>();
    path->points = {{0, 0, 0}, {0, 0, 30}};
    auto* attack = t->add_component<tiger>();
    engine::SceneObject* deer = make("Deer");
    auto* deer_anim = deer->add_component<engine::Animator>();
    attack->Deer = deer;
    attack->DeerBlood = make("DeerBlood");
    attack->DeerBlood.get()->set_active(false);
    run(1);
    attack->on_trigger_enter(*tagged("Camel"));
    // A camel does not distract the tiger: it keeps walking until it meets the attack volume.
    EXPECT_TRUE(path->moving);
    attack->on_trigger_enter(*tagged("Attack"));
    EXPECT_EQ(log_count("Attack is Active !"), 1u);
    EXPECT_FALSE(path->moving);
    EXPECT_TRUE(animator->is_trigger_set("Attack"));
    EXPECT_TRUE(deer_anim->is_trigger_set("Dead"));
    EXPECT_TRUE(attack->DeerBlood.get()->active_self());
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
        // Runs up to an instant counted from start, so rounding in one stretch is not carried into
        // the next.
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
    // Nothing is left waiting, so disabling ended the repeating call for good and enabling the
    // component again did not start a new one.
    EXPECT_EQ(engine().waiting_sequences(), 0u);
}

TEST_F(ActorsTest, PassengerFacesTheFirstWaypointLeftAndSitsAtTheSeat) {
    engine::SceneObject* walker = make("Passenger");
    auto* animator = walker->add_component<engine::Animator>();
    auto* p = walker->add_component<DropPassenger>();
    // Each target lies in its own direction from the walker at the origin, so the heading tells
    // which one leads. The walker faces the first one left in the order 1 to 5.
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

    // "DropOff" removes target 1, so target 2 at +x leads. "Stairs5" removes target 2, and as 3 is
    // already gone, 4 at -x follows. "DropOF" removes target 4 and leaves the seat at (10, 0, 10),
    // whose unit direction is 0.7071 on both axes.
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
    // This removes the last target, and with nothing to face the walker keeps looking along +z.
    p->on_trigger_enter(*tagged("target2"));
    run(3);
    EXPECT_NEAR(heading(*walker).z, 1, 1e-4f);
    // Any console line fails the test and is printed, so targets that are gone or were never set
    // must be skipped without a message.
    for (const auto& line : engine::Console::instance().lines()) ADD_FAILURE() << line.text;
}

}  // namespace

/*
 * Checks the rules of the Engine's frame: when a component's moments run, how sequences, delayed
 * calls and fixed steps follow game time, and when destroyed objects really go. Probe components
 * write their moments to one shared journal, and tests compare its lines or its order. Creating
 * and enabling act at once, starting waits for a frame, and destruction completes at the end of
 * one, so the position of tick() among the calls is part of what is tested. Later tests cover
 * handles to reused slots, lists that change while objects are being removed, staged objects and
 * the console's error list.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>
#include "Probe.h"

#include "platform/engine/Log.h"
#include "support/Advance.h"

using namespace engine;
using enginetest::journal;
using enginetest::Probe;
using testsupport::advance;

namespace {

// One frame at sixty per second, shorter than the 0.02 s fixed step, so some frames make no fixed
// step at all.
constexpr double kDt = 1.0 / 60.0;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::register_probe();
        journal().clear();
    }
    // Adds a labelled Probe and takes it past its start, leaving the journal empty. The tick moves
    // the whole engine, so anything already pending advances by a frame too. On an inactive object
    // nothing has run yet, and its moments come later under the label set here.
    Probe* probe(SceneObject* o, const std::string& label) {
        auto* p = o->add_component<Probe>();
        p->label = label;
        engine_.tick(kDt);  // past its start
        journal().clear();
        return p;
    }
    Engine engine_;
};

TEST_F(EngineTest, MomentsRunInOrderAndStartWaitsForTheNextFrame) {
    SceneObject* o = engine_.create_object("A");
    // Built by hand so that the label is in place before add_component runs create and enable.
    std::unique_ptr<Probe> fresh = std::make_unique<Probe>();
    fresh->label = "a";
    o->add_component(std::move(fresh));
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:create", "a:enable"}));
    engine_.tick(kDt);
    EXPECT_EQ(journal().back(), "a:start");
    o->set_active(false);
    engine_.destroy(o);
    EXPECT_EQ(journal().back(), "a:disable");
    EXPECT_TRUE(Ref<SceneObject>(o));  // destruction waits for the end of the frame
    engine_.tick(kDt);
    EXPECT_EQ(journal().back(), "a:destroy");
}

TEST_F(EngineTest, ObjectCreatedDuringAFrameStartsAndUpdatesNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void on_update() override {
            // on_update runs again in the second tick; without the flag a second object would
            // appear and add its lines to the journal.
            if (done) return;
            done = true;
            SceneObject* o = Engine::current()->create_object("Late");
            auto* p = o->add_component<Probe>();
            // Set after create and enable have run, so those two lines carry the default label
            // "probe" and the later ones "late".
            p->label = "late";
            p->log_updates = true;
            journal().push_back("spawned");
        }
    };
    SceneObject* s = engine_.create_object("Spawner");
    s->add_component<Spawner>();
    engine_.tick(kDt);  // spawner starts and spawns in its first update
    // The new component's create and enable ran inside add_component; no update this frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"probe:create", "probe:enable", "spawned"}));
    journal().clear();
    engine_.tick(kDt);
    EXPECT_EQ(journal(), (std::vector<std::string>{"late:start", "late:update"}));
}

// Being disabled delays enable and start but not create. The start is not lost in the frames that
// pass meanwhile: it comes in the first frame after the component is enabled.
TEST_F(EngineTest, ComponentDisabledBeforeItsFirstFrameStartsOnlyWhenEnabled) {
    SceneObject* o = engine_.create_object("A");
    auto c = std::make_unique<Probe>();
    c->label = "a";
    c->set_enabled(false);
    o->add_component(std::move(c));
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:create"}));
    engine_.tick(kDt);
    engine_.tick(kDt);
    EXPECT_EQ(journal().size(), 1u);
    o->get_component<Probe>()->set_enabled(true);
    EXPECT_EQ(journal().back(), "a:enable");
    engine_.tick(kDt);
    EXPECT_EQ(journal().back(), "a:start");
}

TEST_F(EngineTest, ActivationWalksParentsBeforeChildrenAndInactiveSubtreesWait) {
    SceneObject* root = engine_.create_object("Root");
    // Switched off before the probes are added, so even their create is held back until the root
    // is activated.
    root->set_active(false);
    SceneObject* child = engine_.create_object("Child", root);
    SceneObject* grandchild = engine_.create_object("Grand", child);
    probe(root, "root");
    probe(child, "child");
    probe(grandchild, "grand");
    EXPECT_TRUE(journal().empty());
    root->set_active(true);
    // A component's create and enable run together before the walk goes down to the child, so a
    // parent is fully enabled by the time its children are created.
    EXPECT_EQ(journal(), (std::vector<std::string>{"root:create", "root:enable", "child:create",
                                                   "child:enable", "grand:create", "grand:enable"}));
    journal().clear();
    root->set_active(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"root:disable", "child:disable", "grand:disable"}));
}

TEST_F(EngineTest, SequencesEndWithTheObjectNotWithTheComponent) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    p->start_sequence(p->wait_then(0.5, "first"));
    p->set_enabled(false);  // disabling alone keeps the sequence
    // The extra frame gives the 0.5 s wait room to end.
    advance(engine_, 0.5 + kDt);
    EXPECT_EQ(journal().back(), "a:first");

    p->set_enabled(true);
    p->start_sequence(p->wait_then(0.5, "second"));
    EXPECT_EQ(engine_.waiting_sequences(), 1u);
    o->set_active(false);
    EXPECT_EQ(engine_.waiting_sequences(), 1u);  // entry is swept on the next pass
    o->set_active(true);
    // One second is more than the 0.5 s wait, so a sequence that came back to life with the object
    // would have written its line by now.
    advance(engine_, 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a:second"), 0);
    EXPECT_EQ(engine_.waiting_sequences(), 0u);
}

// Adding up 1/60 in floating point carries rounding errors. The test pins the frame all the same:
// nothing one frame short of a second, and done on the frame that completes it.
TEST_F(EngineTest, WaitsCountGameTimeWithSixtyStepsMakingOneSecond) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    p->start_sequence(p->wait_then(1.0, "done"));
    advance(engine_, 1 - kDt);
    EXPECT_TRUE(journal().empty());
    engine_.tick(kDt);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:done"}));
}

TEST_F(EngineTest, SeveralSequencesRunSideBySideAndNestedOnesFinishFirst) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    // The probe is passed as a parameter because a coroutine keeps its parameters in its own
    // frame. A capture would stay in the lambda object and be lost if that went first.
    auto outer = [](Probe* self) -> Sequence {
        co_await self->wait_then(0.1, "inner");
        journal().push_back("outer");
    };
    p->start_sequence(outer(p));
    p->start_sequence(p->wait_then(0.05, "short"));
    // The waits of 0.05 s and 0.1 s are 3 and 6 frames long, so ten frames finish both. "outer" is
    // written after "inner" because the outer sequence resumes only when the nested one is done.
    advance(engine_, 10 * kDt);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:short", "a:inner", "outer"}));
}

TEST_F(EngineTest, PredicateWaitsKeepWhatTheyCaptureAliveAndReleaseItOnce) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    auto flag = std::make_shared<bool>(false);
    auto waiter = [](std::shared_ptr<bool> f) -> Sequence {
        auto ready = wait_until([f] { return *f; });
        co_await ready;
        journal().push_back("ready");
    };
    p->start_sequence(waiter(flag));
    engine_.tick(kDt);
    // The count above 1 shows that the waiting sequence holds the flag by itself. It must be back
    // at exactly 1 at the end: higher would mean a leaked copy, lower a double release.
    EXPECT_GT(flag.use_count(), 1);
    *flag = true;
    engine_.tick(kDt);
    EXPECT_EQ(journal(), std::vector<std::string>{"ready"});
    EXPECT_EQ(flag.use_count(), 1);
}

TEST_F(EngineTest, TimeScaleZeroHoldsWaitsDelayedCallsAndFixedSteps) {
    struct Counter : EngineSystem {
        int steps = 0;
        void fixed_step(double) override { ++steps; }
    } counter;
    engine_.add_system(&counter);
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    p->start_sequence(p->wait_then(0.1, "waited"));
    p->invoke("Tick", 0);
    engine_.set_time_scale(0);
    // Two seconds of frames at scale 0 would be ample for the 0.1 s wait, the call with no delay
    // and many fixed steps, yet none may happen.
    advance(engine_, 2);
    EXPECT_EQ(counter.steps, 0);
    EXPECT_EQ(p->count, 0);
    EXPECT_TRUE(journal().empty());
    engine_.set_time_scale(1);
    advance(engine_, 10 * kDt);
    EXPECT_EQ(p->count, 1);
    EXPECT_EQ(journal().back(), "a:waited");
    EXPECT_GT(counter.steps, 0);
    // The counter lives on the test's stack while engine_ outlives the test body, so the engine
    // must let go of the pointer first.
    engine_.remove_system(&counter);
}

TEST_F(EngineTest, ASetTimeScaleReadsBackAtOnceAndGovernsTheNextFramesDelta) {
    // A screen opened while the game is paused sets the scale to 1 before its first frame; its
    // own first frame already reads 1, while that frame's delta was fixed at the frame's start.
    struct Opener : Component {
        double scale_seen = -1, delta_seen = -1;
        void on_start() override { set_time_scale(1); }
        void on_update() override {
            // Keeps the readings of the first frame only; in the second one the delta is already
            // kDt.
            if (scale_seen < 0) scale_seen = time_scale(), delta_seen = delta_time();
        }
    };
    engine_.set_time_scale(0);
    EXPECT_EQ(engine_.time_scale(), 0);
    auto* opener = engine_.create_object("Screen")->add_component<Opener>();
    engine_.tick(kDt);
    EXPECT_EQ(opener->scale_seen, 1);
    EXPECT_EQ(opener->delta_seen, 0);
    const double before = engine_.time();
    engine_.tick(kDt);
    EXPECT_DOUBLE_EQ(engine_.delta_time(), kDt);
    // The first frame added nothing to game time, so the new scale shows up here, as one whole
    // frame of progress.
    EXPECT_DOUBLE_EQ(engine_.time() - before, kDt);
}

TEST_F(EngineTest, FixedStepsFollowGameTime) {
    struct Counter : EngineSystem {
        int steps = 0;
        void fixed_step(double) override { ++steps; }
    } counter;
    engine_.add_system(&counter);
    advance(engine_, 1);
    EXPECT_EQ(counter.steps, 50);  // one second of 0.02 s steps
    engine_.set_time_scale(0.5);
    advance(engine_, 1);
    // At half scale one second of frames is 0.5 s of game time, which makes 25 more steps on top
    // of the 50.
    EXPECT_EQ(counter.steps, 75);
    engine_.remove_system(&counter);
}

// Even a delay of 0 puts the call off to the next tick, so the code that asks for it can finish
// its own work before the method runs.
TEST_F(EngineTest, DelayedCallsNeverRunInsideTheCallThatAsked) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    p->invoke("Tick", 0);
    EXPECT_EQ(p->count, 0);
    engine_.tick(kDt);
    EXPECT_EQ(p->count, 1);
    p->invoke("Tick", -3);  // a negative delay counts as 0
    engine_.tick(kDt);
    EXPECT_EQ(p->count, 2);
}

// Unlike sequences, which end when their object is switched off, delayed calls keep running on an
// inactive object until they are cancelled.
TEST_F(EngineTest, RepeatingCallsRunWhileInactiveAndStopWhenCancelled) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    p->invoke_repeating("Tick", 0.5, 0.5);
    o->set_active(false);
    advance(engine_, 1.5 + kDt);  // 1.5 s: calls at 0.5, 1.0, 1.5
    EXPECT_EQ(p->count, 3);
    EXPECT_TRUE(p->is_invoking("Tick"));
    p->cancel_invoke("Tick");
    advance(engine_, 1);
    EXPECT_EQ(p->count, 3);
}

TEST_F(EngineTest, UnknownMethodNamesAreReportedAndIgnored) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    // Only lines written from here on are searched, since the console is shared with other tests.
    const auto before = Console::instance().size();
    p->invoke("Nope", 0);
    p->invoke("Add", 0);  // takes an argument: not callable by name
    engine_.tick(kDt);
    EXPECT_TRUE(Console::instance().contains("invoke: Probe has no method \"Nope\"", before));
    EXPECT_TRUE(Console::instance().contains("Probe.Add takes an argument", before));
    EXPECT_EQ(p->count, 0);
}

TEST_F(EngineTest, DestroyedObjectsReadAsEmptyHandlesAfterTheFrame) {
    SceneObject* o = engine_.create_object("A");
    SceneObject* child = engine_.create_object("B", o);
    Probe* p = probe(child, "b");
    Ref<SceneObject> ro(o), rc(child);
    Ref<Probe> rp(p);
    // Due long after the object is gone: it is still pending when its component dies.
    p->invoke("Tick", 0.5);
    engine_.destroy(o);
    EXPECT_TRUE(ro && rc && rp);
    engine_.tick(kDt);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rp);
    EXPECT_EQ(rp.get(), nullptr);
    // Slots are reused; old handles stay empty.
    SceneObject* again = engine_.create_object("C");
    EXPECT_FALSE(ro);
    EXPECT_TRUE(Ref<SceneObject>(again));
    advance(engine_, 1);  // the pending call of the dead component is dropped
    EXPECT_EQ(engine_.find_object("B"), nullptr);
}

// References that point inside the copied tree are turned to the matching object in the copy;
// otherwise the new truck would act on the template's wheel. A reference to something outside the
// tree stays as it is.
TEST_F(EngineTest, CopiesPointIntoTheCopy) {
    SceneObject* templ = engine_.create_object("Truck");
    SceneObject* wheel = engine_.create_object("Wheel", templ);
    SceneObject* outside = engine_.create_object("Road");
    Probe* a = probe(templ, "body");
    Probe* b = probe(wheel, "wheel");
    a->target = Ref<SceneObject>(wheel);
    a->peer = Ref<Probe>(b);
    b->target = Ref<SceneObject>(outside);
    SceneObject* copy = engine_.instantiate(*templ, {5, 0, 0}, {});
    auto* ca = copy->get_component<Probe>();
    auto* cb = copy->child(0)->get_component<Probe>();
    EXPECT_EQ(ca->target.get(), copy->child(0));
    EXPECT_EQ(ca->peer.get(), cb);
    EXPECT_EQ(cb->target.get(), outside);  // outside references stay
    EXPECT_FLOAT_EQ(copy->position().x, 5);
}

TEST_F(EngineTest, LookupsSeeOnlyActiveObjectsExceptByPath) {
    SceneObject* canvas = engine_.create_object("Canvas");
    SceneObject* panel = engine_.create_object("Panel", canvas);
    SceneObject* button = engine_.create_object("Button", panel);
    probe(button, "button");
    panel->set_active(false);
    EXPECT_EQ(engine_.find_object("Button"), nullptr);
    EXPECT_EQ(engine_.find_first<Probe>(), nullptr);
    // A full path finds the button though its parent is inactive, so this is the way to reach
    // objects in hidden panels.
    EXPECT_EQ(engine_.find_path("Canvas/Panel/Button"), button);
    panel->set_active(true);
    EXPECT_EQ(engine_.find_object("Button"), button);
    EXPECT_EQ(engine_.find_first<Probe>(), button->get_component<Probe>());
}

TEST_F(EngineTest, ComesBeforeFollowsTheOrderOfTheSearches) {
    // Two roots; an object with two components and children, one of them with a child of its own.
    SceneObject* a = engine_.create_object("A");
    SceneObject* b = engine_.create_object("B", a);
    SceneObject* c = engine_.create_object("C", b);
    SceneObject* d = engine_.create_object("D", a);
    SceneObject* e = engine_.create_object("E");
    // Probes are added in the reverse of the tree order, so an answer based on the order of
    // creation would fail.
    for (SceneObject* o : {e, d, c, b, a}) probe(o, o->name());
    probe(a, "A2");
    const std::vector<Probe*> order = engine_.find_all<Probe>();
    ASSERT_EQ(order.size(), 6u);
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = 0; j < order.size(); ++j) {
            SCOPED_TRACE(order[i]->label + " " + order[j]->label);
            // Every pair is tried both ways round and also with itself. An element does not come
            // before itself, so the result is a strict order that agrees with find_all.
            EXPECT_EQ(comes_before(*order[i], *order[j]), i < j);
        }
}

TEST_F(EngineTest, WorldPoseIsPositionAndRotationAtOnce) {
    SceneObject* a = engine_.create_object("A");
    // Uneven scales under rotated parents, three levels deep, leave rounding in the results. A
    // shortcut that did the arithmetic in another order would show up in the exact comparison
    // below.
    a->set_local_scale({2, 0.5f, 3});
    a->set_local_rotation(Quat::from_euler({10, 70, -20}));
    a->set_local_position({1, 2, 3});
    SceneObject* b = engine_.create_object("B", a);
    b->set_local_scale({0.3f, 4, 1});
    b->set_local_rotation(Quat::from_euler({-35, 5, 80}));
    b->set_local_position({-4, 0.25f, 7});
    SceneObject* c = engine_.create_object("C", b);
    c->set_local_rotation(Quat::from_euler({3, -120, 45}));
    c->set_local_position({0.5f, -6, 2});
    for (SceneObject* o : {a, b, c}) {
        Vec3 p;
        Quat q;
        o->world_pose(p, q);
        // The same bits, not just close: physics steps from these values.
        EXPECT_TRUE(p == o->position()) << o->name();
        EXPECT_TRUE(q == o->rotation()) << o->name();
    }
}

TEST_F(EngineTest, ComponentSearchesSkipAnInactiveObjectWhetherRootOrChild) {
    SceneObject* root = engine_.create_object("Root");
    probe(root, "root");
    SceneObject* child = engine_.create_object("Child", root);
    probe(child, "child");
    // The child goes first and is switched on again before the root is tried, so one object is off
    // at a time.
    for (SceneObject* off : {child, root}) {
        SCOPED_TRACE(off->name());
        off->set_active(false);
        EXPECT_EQ(off->get_component_in_children<Probe>(), nullptr);
        EXPECT_TRUE(off->get_components_in_children<Probe>().empty());
        // Passing true includes inactive objects: from the root that finds both probes, from the
        // child its own.
        EXPECT_EQ(off->get_components_in_children<Probe>(true).size(), off == root ? 2u : 1u);
        off->set_active(true);
    }
    root->set_active(false);
    EXPECT_TRUE(engine_.find_all<Probe>().empty());
}

}  // namespace

namespace {

// A component with no per-frame moment, one that overrides on_update where add_component cannot
// see it, and one that asks for a call from inside a delayed call and cancels another.
class Quiet : public Component {};
class HiddenUpdate : public Component {
public:
    int updates = 0;

private:
    void on_update() override { ++updates; }
};
// First asks for itself again each time it runs, with no delay. It must run once a frame and not
// keep the engine busy inside a single one.
class Canceller : public Component {
public:
    int first = 0, second = 0;
    void First() {
        ++first;
        cancel_invoke("Second");
        invoke("First", 0);
    }
    void Second() { ++second; }
};

TEST(EngineHandles, NeverResolveToALaterOccupantOfTheirSlotNorToAnotherEnginesObject) {
    enginetest::register_probe();
    struct Case {
        const char* name;
        bool next_engine;  // the later objects belong to a new engine, not the same one
    };
    for (const Case c : {Case{"reused slot", false}, Case{"later engine", true}}) {
        SCOPED_TRACE(c.name);
        auto engine = std::make_unique<Engine>();
        SceneObject* o = engine->create_object("Old");
        Ref<SceneObject> old_object(o);
        Ref<Probe> old_probe(o->add_component<Probe>());
        if (c.next_engine) {
            // The old engine is destroyed before the next is built. The handles survive it and
            // must not resolve through the new engine's slots.
            engine.reset();
            engine = std::make_unique<Engine>();
        } else {
            engine->destroy(o);
            // Destruction waits for the end of a frame, so without this tick the slot would not be
            // free yet.
            engine->tick(kDt);
        }
        // The same slots again, the component slot now holding another type.
        SceneObject* fresh = engine->create_object("New");
        fresh->add_component<Quiet>();
        // Proves that the new object really took the old slot. Without it the empty handles below
        // could just mean that nothing was reused.
        EXPECT_EQ(fresh->slot_id().index, old_object.id().index);
        EXPECT_EQ(old_object.get(), nullptr);
        EXPECT_EQ(old_probe.get(), nullptr);
    }
}

TEST(EngineTime, TheTimeScaleAndTheFixedStepsOfOneFrameAreBounded) {
    struct Counter : EngineSystem {
        int steps = 0;
        void fixed_step(double) override { ++steps; }
    };
    struct Case {
        double scale;
        double expected;  // the scale in force
        int steps;        // fixed steps in one 1/60 s frame
    };
    // The half step left over, 0.01 s, is added to the scaled frame. At scale 1 that is 0.01 +
    // 0.0167 = 0.0267 s, one step of 0.02; at scale 6 it is 0.01 + 0.1 = 0.11 s, five steps with
    // half a step left.
    const Case cases[] = {
        {-1, 0, 0},
        {1, 1, 1},
        {6, 6, 5},
        {1e300, Engine::kMaxTimeScale, Engine::kMaxFixedSteps},
        {std::numeric_limits<double>::infinity(), Engine::kMaxTimeScale, Engine::kMaxFixedSteps},
        {std::numeric_limits<double>::quiet_NaN(), 1, 1},  // ignored: the default scale stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // A new engine for each row, so no scale or part of a step carries over.
        Engine engine;
        Counter counter;
        engine.add_system(&counter);
        // At 0.01 s no fixed step is due yet. The remainder also keeps the scale 6 case off the
        // exact boundary 0.1 / 0.02 = 5, where rounding could decide the count.
        engine.tick(0.01);  // a first frame that leaves half a step behind
        counter.steps = 0;
        engine.set_time_scale(c.scale);
        engine.tick(kDt);
        EXPECT_EQ(engine.time_scale(), c.expected);
        EXPECT_EQ(counter.steps, c.steps);
        engine.remove_system(&counter);
    }
}

TEST_F(EngineTest, OnlyTypesWithAPerFrameMomentAreWalkedAndAHiddenOverrideStillRuns) {
    SceneObject* o = engine_.create_object("A");
    o->add_component<Quiet>();
    auto* hidden = o->add_component<HiddenUpdate>();
    advance(engine_, 0.05);
    // 0.05 s is three frames, and the start takes none of them away.
    EXPECT_EQ(hidden->updates, 3);  // started at the beginning of the first frame
}

TEST_F(EngineTest, ADelayedCallMayCancelAndAskForCallsOfItsOwnComponent) {
    // Delayed calls find methods by registered name, so the type must be known before the first
    // invoke.
    Registry::instance()
        .component<Canceller>("Canceller")
        .method("First", &Canceller::First)
        .method("Second", &Canceller::Second);
    auto* c = engine_.create_object("A")->add_component<Canceller>();
    c->invoke("First", 0);
    c->invoke("Second", 0);  // due in the same frame, after First, which cancels it
    // First runs while Second is due in the same pass. It removes Second and adds a new call, so
    // the list of pending calls changes under the loop that is working through it.
    engine_.tick(kDt);
    EXPECT_EQ(c->first, 1);
    EXPECT_EQ(c->second, 0);
    EXPECT_TRUE(c->is_invoking("First"));
    EXPECT_FALSE(c->is_invoking("Second"));
    engine_.tick(kDt);
    // The call asked for during the previous frame runs in this one, just once.
    EXPECT_EQ(c->first, 2);
    c->cancel_invokes();
    EXPECT_FALSE(c->is_invoking(""));
    engine_.tick(kDt);
    EXPECT_EQ(c->first, 2);
}

TEST_F(EngineTest, DestroyingManyRootsKeepsTheRestInOrderAndFindsNoneOfThemMeanwhile) {
    std::vector<SceneObject*> roots;
    for (int i = 0; i < 6; ++i) {
        roots.push_back(engine_.create_object("R" + std::to_string(i)));
        probe(roots.back(), "r" + std::to_string(i));
    }
    // The choice takes the first, the last and two neighbours, the places where closing gaps in a
    // list most easily skips or misplaces an entry.
    for (int i : {0, 2, 3, 5}) engine_.destroy(roots[static_cast<std::size_t>(i)]);
    engine_.tick(kDt);
    std::vector<std::string> names;
    for (SceneObject* r : engine_.roots()) names.push_back(r->name());
    EXPECT_EQ(names, (std::vector<std::string>{"R1", "R4"}));
    EXPECT_EQ(engine_.find_all<Probe>().size(), 2u);
}

TEST_F(EngineTest, DestroyingManyChildrenKeepsTheRestInOrderAndTheParentCanGoInTheSameFrame) {
    SceneObject* parent = engine_.create_object("P");
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 6; ++i) {
        kids.push_back(engine_.create_object("C" + std::to_string(i), parent));
        probe(kids.back(), "c" + std::to_string(i));
    }
    for (int i : {0, 2, 3, 5}) engine_.destroy(kids[static_cast<std::size_t>(i)]);
    engine_.tick(kDt);
    std::vector<std::string> names;
    for (SceneObject* c : parent->children()) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"C1", "C4"}));
    // The places have closed up: C4 was at index 4 and is now at 1.
    EXPECT_EQ(parent->child(1), kids[4]);
    EXPECT_EQ(engine_.find_path("P/C2"), nullptr);
    EXPECT_EQ(engine_.find_all<Probe>().size(), 2u);

    // A child, then its parent, in one frame: each object is released once, so the slots that
    // come free serve one new object each.
    Ref<SceneObject> rp(parent), r1(kids[1]), r4(kids[4]);
    // The child is asked for by itself and again through its parent. C4 is not named at all and
    // goes with the parent.
    engine_.destroy(kids[1]);
    engine_.destroy(parent);
    engine_.tick(kDt);
    EXPECT_FALSE(rp || r1 || r4);
    EXPECT_TRUE(engine_.roots().empty());
    std::vector<Ref<SceneObject>> fresh;
    // P, C1 and C4 have just been freed and four objects are made. If a slot had been freed twice,
    // two of them would share it, and an earlier handle would turn out empty or show the wrong
    // name.
    for (int i = 0; i < 4; ++i) fresh.emplace_back(engine_.create_object("N" + std::to_string(i)));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(fresh[static_cast<std::size_t>(i)]);
        EXPECT_EQ(fresh[static_cast<std::size_t>(i)]->name(), "N" + std::to_string(i));
    }
    EXPECT_EQ(engine_.roots().size(), 4u);
}

TEST_F(EngineTest, ASiblingMovedAwayWhileShellsWaitForTheEndOfTheFrameLeavesNoneBehind) {
    // Moves its target to the roots when destroyed: the siblings after the target, a shell
    // destroyed earlier in the same frame among them, move up one place.
    struct Mover : Component {
        Ref<SceneObject> target;
        void on_destroy() override {
            if (SceneObject* t = target.get()) t->set_parent(nullptr);
        }
    };
    SceneObject* parent = engine_.create_object("P");
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(engine_.create_object("C" + std::to_string(i), parent));
    // C3, which is being destroyed, moves C0 away. C1 to C4 then slide from places 1-4 to 0-3, so
    // a place noted earlier for C2 now belongs to C3. Removing by the old number would take out
    // the wrong child.
    kids[3]->add_component<Mover>()->target = Ref<SceneObject>(kids[0]);
    engine_.destroy(kids[2]);
    engine_.destroy(kids[3]);
    engine_.tick(kDt);
    const auto names = [](const std::vector<SceneObject*>& list) {
        std::vector<std::string> out;
        for (SceneObject* o : list) out.push_back(o->name());
        return out;
    };
    // C4 must survive and the destroyed C2 and C3 must both be gone; C0 follows P among the roots
    // because it was moved there last.
    EXPECT_EQ(names(parent->children()), (std::vector<std::string>{"C1", "C4"}));
    EXPECT_EQ(names(engine_.roots()), (std::vector<std::string>{"P", "C0"}));
    // The places kept after the move serve the next frame's destruction.
    engine_.destroy(kids[1]);
    engine_.tick(kDt);
    EXPECT_EQ(names(parent->children()), std::vector<std::string>{"C4"});
}

}  // namespace

namespace {

// Outside the live tree (objects being built for a scene) an object moved to another parent, or to
// none, is in one children list only: discarding both trees frees each object once.
TEST_F(EngineTest, AStagedObjectMovedToAnotherParentOrToNoneLeavesItsOldParent) {
    SceneObject* a = engine_.new_staged_object("A");
    SceneObject* b = engine_.new_staged_object("B");
    SceneObject* c = engine_.new_staged_object("C");
    SceneObject* d = engine_.new_staged_object("D");
    engine_.set_staged_parent(*c, *a);
    engine_.set_staged_parent(*d, *a);
    // Here set_parent is used on an object that is not in the live tree, and it has to take c out
    // of a's list as well as add it to b's.
    c->set_parent(b);
    ASSERT_EQ(a->children().size(), 1u);
    EXPECT_EQ(a->children().front(), d);
    ASSERT_EQ(b->children().size(), 1u);
    EXPECT_EQ(b->children().front(), c);
    EXPECT_EQ(c->parent(), b);
    d->set_parent(nullptr);
    EXPECT_TRUE(a->children().empty());
    EXPECT_EQ(d->parent(), nullptr);
    // c is left out because it now belongs to b and goes with it; d has no parent any more and
    // must be discarded on its own.
    for (SceneObject* root : {a, b, d}) engine_.discard_staged(root);
}

}  // namespace

// A diagnostic stays an error line (level, text) but is never one of the console's real errors;
// `errors(from)` counts from the lines written so far, also past lines the capacity dropped.
TEST(ConsoleErrors, DiagnosticsAreErrorLinesButNotRealErrors) {
    auto& console = engine::Console::instance();
    console.set_capacity(3);
    engine::log_error("before");
    // Taken after "before" was written, so that line is not among the errors asked for below.
    const std::size_t from = console.size();
    engine::log_diagnostic("ddd");
    engine::log_info("fine");
    engine::log_error("broken 1");
    // With room for three lines, the oldest have been dropped by now, "before" and "ddd" among
    // them. Counting from the stored lines alone would therefore start in the wrong place.
    engine::log_error("broken 2");
    const auto lines = console.lines();
    // Done before the first ASSERT, so a failure cannot leave the shared console cut to three
    // lines. At 0 it still keeps lines, as back() is read below.
    console.set_capacity(0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(console.errors(from), (std::vector<std::string>{"broken 1", "broken 2"}));
    EXPECT_EQ(console.errors(console.size()), std::vector<std::string>{});
    engine::log_diagnostic("playe");
    const engine::LogLine last = console.lines().back();
    EXPECT_EQ(last.level, engine::LogLevel::Error);
    EXPECT_TRUE(last.diagnostic);
    EXPECT_FALSE(engine::real_error(last));
}

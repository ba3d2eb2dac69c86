#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/engine/Log.h"

using namespace engine;
using enginetest::journal;
using enginetest::Probe;

namespace {

constexpr double kDt = 1.0 / 60.0;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::register_probe();
        journal().clear();
    }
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
            if (done) return;
            done = true;
            SceneObject* o = Engine::current()->create_object("Late");
            auto* p = o->add_component<Probe>();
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
    root->set_active(false);
    SceneObject* child = engine_.create_object("Child", root);
    SceneObject* grandchild = engine_.create_object("Grand", child);
    probe(root, "root");
    probe(child, "child");
    probe(grandchild, "grand");
    EXPECT_TRUE(journal().empty());
    root->set_active(true);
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
    for (int i = 0; i < 31; ++i) engine_.tick(kDt);
    EXPECT_EQ(journal().back(), "a:first");

    p->set_enabled(true);
    p->start_sequence(p->wait_then(0.5, "second"));
    EXPECT_EQ(engine_.waiting_sequences(), 1u);
    o->set_active(false);
    EXPECT_EQ(engine_.waiting_sequences(), 1u);  // entry is swept on the next pass
    o->set_active(true);
    for (int i = 0; i < 60; ++i) engine_.tick(kDt);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a:second"), 0);
    EXPECT_EQ(engine_.waiting_sequences(), 0u);
}

TEST_F(EngineTest, WaitsCountGameTimeWithSixtyStepsMakingOneSecond) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    p->start_sequence(p->wait_then(1.0, "done"));
    for (int i = 0; i < 59; ++i) engine_.tick(kDt);
    EXPECT_TRUE(journal().empty());
    engine_.tick(kDt);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:done"}));
}

TEST_F(EngineTest, SeveralSequencesRunSideBySideAndNestedOnesFinishFirst) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    auto outer = [](Probe* self) -> Sequence {
        co_await self->wait_then(0.1, "inner");
        journal().push_back("outer");
    };
    p->start_sequence(outer(p));
    p->start_sequence(p->wait_then(0.05, "short"));
    for (int i = 0; i < 10; ++i) engine_.tick(kDt);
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
    for (int i = 0; i < 120; ++i) engine_.tick(kDt);
    EXPECT_EQ(counter.steps, 0);
    EXPECT_EQ(p->count, 0);
    EXPECT_TRUE(journal().empty());
    engine_.set_time_scale(1);
    for (int i = 0; i < 10; ++i) engine_.tick(kDt);
    EXPECT_EQ(p->count, 1);
    EXPECT_EQ(journal().back(), "a:waited");
    EXPECT_GT(counter.steps, 0);
    engine_.remove_system(&counter);
}

TEST_F(EngineTest, FixedStepsFollowGameTime) {
    struct Counter : EngineSystem {
        int steps = 0;
        void fixed_step(double) override { ++steps; }
    } counter;
    engine_.add_system(&counter);
    for (int i = 0; i < 60; ++i) engine_.tick(kDt);
    EXPECT_EQ(counter.steps, 50);  // one second of 0.02 s steps
    engine_.set_time_scale(0.5);
    for (int i = 0; i < 60; ++i) engine_.tick(kDt);
    EXPECT_EQ(counter.steps, 75);
    engine_.remove_system(&counter);
}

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

TEST_F(EngineTest, RepeatingCallsRunWhileInactiveAndStopWhenCancelled) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
    p->invoke_repeating("Tick", 0.5, 0.5);
    o->set_active(false);
    for (int i = 0; i < 91; ++i) engine_.tick(kDt);  // 1.5 s: calls at 0.5, 1.0, 1.5
    EXPECT_EQ(p->count, 3);
    EXPECT_TRUE(p->is_invoking("Tick"));
    p->cancel_invoke("Tick");
    for (int i = 0; i < 60; ++i) engine_.tick(kDt);
    EXPECT_EQ(p->count, 3);
}

TEST_F(EngineTest, UnknownMethodNamesAreReportedAndIgnored) {
    SceneObject* o = engine_.create_object("A");
    Probe* p = probe(o, "a");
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
    for (int i = 0; i < 60; ++i) engine_.tick(kDt);  // the pending call of the dead component is dropped
    EXPECT_EQ(engine_.find_object("B"), nullptr);
}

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
    EXPECT_EQ(engine_.find_path("Canvas/Panel/Button"), button);
    panel->set_active(true);
    EXPECT_EQ(engine_.find_object("Button"), button);
    EXPECT_EQ(engine_.find_first<Probe>(), button->get_component<Probe>());
}

TEST_F(EngineTest, ComponentSearchesSkipAnInactiveObjectWhetherRootOrChild) {
    SceneObject* root = engine_.create_object("Root");
    probe(root, "root");
    SceneObject* child = engine_.create_object("Child", root);
    probe(child, "child");
    for (SceneObject* off : {child, root}) {
        SCOPED_TRACE(off->name());
        off->set_active(false);
        EXPECT_EQ(off->get_component_in_children<Probe>(), nullptr);
        EXPECT_TRUE(off->get_components_in_children<Probe>().empty());
        EXPECT_EQ(off->get_components_in_children<Probe>(true).size(), off == root ? 2u : 1u);
        off->set_active(true);
    }
    root->set_active(false);
    EXPECT_TRUE(engine_.find_all<Probe>().empty());
}

}  // namespace

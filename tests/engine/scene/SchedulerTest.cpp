/*
 * Checks when timers and per-tick updates run, how target and key identify them, and what happens
 * when callbacks change the schedule while it is being worked through. The tests put a scene on
 * stage, schedule counting lambdas on nodes or on the scheduler itself, step the director and
 * compare the counts. Nodes off stage or paused must stand still without losing the time they have
 * already collected.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SceneTestSupport.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace {

using engine::Node;
using scenetest::kTick;

class SchedulerTest : public scenetest::DirectorTest {};

TEST_F(SchedulerTest, OneShotDelayZeroRunsAtTheNextTickNotAtOnce) {
    engine::Scene* scene = runScene();
    int outside = 0, inside = 0;
    scene->scheduleOnce([&](float) { ++outside; }, 0.f, "a");
    EXPECT_EQ(outside, 0);
    // The second call under key "a" takes the place of the first, so outside ends at 1 and not 2.
    // The inner timer has no delay either, but being added during a tick it waits for the next
    // one.
    scene->scheduleOnce(
        [&](float) {
            ++outside;
            scene->scheduleOnce([&](float) { ++inside; }, 0.f, "b");  // during a tick
        },
        0.f, "a");  // same key: replaces the first one
    director->step(kTick);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(inside, 0);
    EXPECT_TRUE(scene->isScheduled("b"));
    director->step(kTick);
    EXPECT_EQ(inside, 1);
    EXPECT_FALSE(scene->isScheduled("a"));
    EXPECT_FALSE(scene->isScheduled("b"));
}

TEST_F(SchedulerTest, DelaysAndIntervalsEndOnTimeWithinATick) {
    engine::Scene* scene = runScene();
    int once = 0, every = 0, limited = 0;
    scene->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    scene->schedule(
        [&](float dt) {
            // The callback gets the interval as its dt, not the 1/30 s of the tick that triggered
            // it.
            EXPECT_FLOAT_EQ(dt, 0.1f);
            ++every;
        },
        0.1f, "every");
    scene->schedule([&](float) { ++limited; }, 0.1f, 2, 0.f, "limited");  // 1 + 2 runs
    // The three stretches are 12, 6 and 12 ticks. The half-second timer is due at tick 15, and a
    // 0.1 s interval spans 3 ticks, so 30 ticks give exactly 10 runs with none lost to rounding.
    stepFor(0.4f);
    EXPECT_EQ(once, 0);
    stepFor(0.2f);
    EXPECT_EQ(once, 1);
    stepFor(0.4f);  // 1.0 s in all
    EXPECT_EQ(once, 1);
    EXPECT_EQ(every, 10);
    EXPECT_EQ(limited, 3);
    EXPECT_FALSE(scene->isScheduled("limited"));
    // A long tick catches up on every interval it covers.
    director->step(0.35f);
    // Time goes from 1.0 to 1.35 s and passes 1.1, 1.2 and 1.3, hence three runs within one step.
    EXPECT_EQ(every, 13);
}

TEST_F(SchedulerTest, NoDuplicatesPerTargetAndKey) {
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    engine::Scene* scene = runScene();
    auto* node = new Counter();
    scene->addChild(node);
    // addChild holds its own reference, so the one from new is given back and the scene becomes
    // the owner.
    node->release();
    int timer = 0;
    for (int i = 0; i < 3; ++i) {
        node->scheduleUpdate();
        node->schedule([&](float) { ++timer; }, "tick");
    }
    director->step(kTick);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(timer, 1);
    node->unscheduleUpdate();
    node->unschedule("tick");
    director->step(kTick);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(timer, 1);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrder) {
    engine::Scheduler* s = director->getScheduler();
    std::string order;
    int a = 0, b = 0, c = 0;
    // The scheduler takes a target as a plain address, so local ints will do as identities. Lower
    // priority numbers run first; a and c tie at 5 and keep their scheduling order.
    s->scheduleUpdate(&a, 5, false, [&](float) { order += "a"; });
    s->scheduleUpdate(&b, -1, false, [&](float) { order += "b"; });
    s->scheduleUpdate(&c, 5, false, [&](float) { order += "c"; });
    director->step(kTick);
    EXPECT_EQ(order, "bac");
    // The lambdas refer to locals of this test, so they are removed before those locals go.
    s->unscheduleAllForTarget(&a);
    s->unscheduleAllForTarget(&b);
    s->unscheduleAllForTarget(&c);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndOthers) {
    engine::Scene* scene = runScene();
    int self = 0, victim = 0;
    scene->schedule(
        [&](float) {
            ++self;
            scene->unschedule("self");
            // This line reads the captured scene after the callback's own timer has been removed,
            // so the scheduler must keep the callable alive until it returns. "victim" comes later
            // in the same tick and must already be skipped.
            scene->unschedule("victim");
        },
        "self");
    scene->schedule([&](float) { ++victim; }, "victim");
    stepFor(0.2f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 0);
}

TEST_F(SchedulerTest, DestroyingACallbackMayUnscheduleOthers) {
    engine::Scheduler* s = director->getScheduler();
    int target = 0, other = 0;
    // Calls back into the scheduler from its destructor, which lets a test change the schedule at
    // the moment a callback is freed.
    struct Guard {
        engine::Scheduler* s;
        const void* t;
        ~Guard() { s->unschedule("other", t); }
    };
    // The temporary Guard passed in is destroyed here too and runs its unschedule. That does
    // nothing yet, because "other" is scheduled further down.
    auto guard = std::make_shared<Guard>(Guard{s, &target});
    s->schedule([guard](float) {}, &target, 0.f, false, "holder");
    // From here on the callback of "holder" is the sole owner, so removing that timer destroys the
    // guard.
    guard.reset();
    s->schedule([&](float) { ++other; }, &target, 0.f, false, "other");
    s->unschedule("holder", &target);  // frees the guard, which unschedules "other"
    director->step(kTick);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(s->isScheduled("other", &target));
}

TEST_F(SchedulerTest, OffStageNodesRunNothingAndPauseKeepsElapsedTime) {
    engine::Scene* scene = runScene();
    Node* node = Node::create();
    // The test takes the node off the scene and adds it again, so it holds a reference of its own
    // until the release at the end.
    node->retain();
    int runs = 0;
    node->scheduleOnce([&](float) { ++runs; }, 0.2f, "later");
    stepFor(0.5f);
    EXPECT_EQ(runs, 0);  // never on stage
    scene->addChild(node);
    stepFor(0.1f);
    node->removeFromParentAndCleanup(false);  // leaves, keeps its schedules paused
    stepFor(0.5f);
    EXPECT_EQ(runs, 0);
    scene->addChild(node);
    // 0.07 s is two ticks. Together with the first three that makes 5 ticks or 0.167 s, short of
    // 0.2; the next two bring it to 0.233 s. The half second spent off stage must not count.
    stepFor(0.07f);
    EXPECT_EQ(runs, 0);
    stepFor(0.07f);  // 0.1 + 0.14 on stage
    EXPECT_EQ(runs, 1);

    node->schedule([&](float) { ++runs; }, "every");
    node->pause();
    stepFor(0.2f);
    EXPECT_EQ(runs, 1);
    node->resume();
    director->step(kTick);
    EXPECT_EQ(runs, 2);
    node->removeFromParent();  // with cleanup: schedules are gone
    EXPECT_FALSE(node->isScheduled("every"));
    // Coming back on stage resumes paused schedules but does not bring back those removed by a
    // cleanup.
    scene->addChild(node);
    stepFor(0.2f);
    EXPECT_EQ(runs, 2);
    node->release();
}

}  // namespace

/*
 * Checks the main loop from the outside: the order of work within a tick, when scenes are
 * switched, how functions posted from other threads are run and when autoreleased objects die.
 * Most tests write short entries into the fixture's journal `j` from callbacks and compare the
 * whole list, so a moment that is missing, doubled or out of place shows up. The director is
 * mostly stepped by hand, and only the main loop test runs in real time. Scene changes go through
 * runWithScene or replaceScene and take effect in the next tick, while finishing a transition
 * takes effect at once.
 */
#include <gtest/gtest.h>

#include <thread>

#include "SceneTestSupport.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Action.h"
#include "engine/scene/Application.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TransitionScene.h"

namespace {

using engine::Node;
using engine::Scene;
using scenetest::DirectorTest;
using scenetest::JournalNode;
using scenetest::kTick;
using Journal = std::vector<std::string>;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class DirectorCore : public DirectorTest {};

TEST_F(DirectorCore, DefaultsAndWindowIsTheDesignSize) {
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30.0);
    director->setAnimationInterval(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    // The frame is the window in pixels. The sizes checked below are in design units and must stay
    // 640 x 1136 whatever the frame is.
    view->setFrameSize(1080, 1920);
    EXPECT_EQ(director->getWinSize(), engine::Size(640, 1136));
    EXPECT_EQ(director->getVisibleSize(), engine::Size(640, 1136));
    EXPECT_EQ(director->getVisibleOrigin(), engine::Vec2(0, 0));
    EXPECT_EQ(Scene::create()->getContentSize(), engine::Size(640, 1136));
    // Brings back the default interval and lets go of the view, so the view can no longer be
    // reached through the director after this.
    director->reset();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30.0);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
}

struct Updating : JournalNode {
    // The journal entry carries the node's name in front, so a node named "s" writes "s:update".
    void update(float) override { note("update"); }
};

// Never reports itself done, so it stays on its node until it is stopped or the node is cleaned
// up. `j` has to be set before the first step, which uses it unchecked.
struct StepProbe : engine::Action {
    Journal* j = nullptr;
    void step(float) override { j->push_back("action"); }
    bool isDone() const override { return false; }
};

// Writes its entry from the destructor. With the autorelease pool as its only holder, that entry
// marks the moment the pool drains.
struct DeathProbe : engine::Ref {
    Journal* j = nullptr;
    ~DeathProbe() override { j->push_back("drain"); }
};

TEST_F(DirectorCore, TickOrderSceneSwitchSchedulerQueueThenDrain) {
    auto* scene = JournalNode::make<Updating>("s", &j);
    // Timer, update and action are all set up before the scene is on stage, and still run in the
    // tick in which it enters.
    scene->scheduleUpdate();
    scene->scheduleOnce([&](float) { j.push_back("timer"); }, 0.f, "once");
    auto* probe = new StepProbe();
    probe->j = &j;
    scene->runAction(probe);
    // Gives up the reference that came with new; from here on the node's running action keeps the
    // probe alive.
    probe->release();
    director->getScheduler()->performFunctionInMainThread([&] { j.push_back("queue"); });
    auto* death = new DeathProbe();
    death->j = &j;
    death->autorelease();
    director->runWithScene(scene);
    EXPECT_EQ(director->getRunningScene(), nullptr);  // switches at the next tick
    EXPECT_TRUE(j.empty());

    // A single tick does everything: the scene is switched first, which lets its timers, its
    // update and its actions run in the same tick, then come the posted functions. The pool drains
    // last, so an autoreleased object can be used throughout the tick.
    director->step(kTick);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(j, (Journal{"s:enter", "s:enterDone", "timer", "s:update", "action", "queue", "drain"}));
}

TEST_F(DirectorCore, StoppedAnimationRunsNoTicks) {
    Scene* scene = runScene();
    int runs = 0;
    scene->schedule([&](float) { ++runs; }, "every");
    // One timer and one posted function share the counter, so the 2 at the end means that each ran
    // once and that the posted function outlived the stop.
    director->getScheduler()->performFunctionInMainThread([&] { ++runs; });
    director->stopAnimation();
    // The return value tells whether a tick was run.
    EXPECT_FALSE(director->step(kTick));
    EXPECT_EQ(runs, 0);
    director->startAnimation();
    EXPECT_TRUE(director->step(kTick));
    EXPECT_EQ(runs, 2);
}

TEST_F(DirectorCore, MainThreadQueueFedFromAnotherThreadRunsAtNextTickInOrder) {
    runScene();
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            director->getScheduler()->performFunctionInMainThread([&seen, i] { seen.push_back(i); });
    });
    // Joining before the step means that all 50 functions are in the queue when the tick starts,
    // which makes the outcome independent of thread timing.
    worker.join();
    EXPECT_TRUE(seen.empty());  // nothing runs until the main loop ticks
    director->getScheduler()->performFunctionInMainThread([&] {
        // queued while the queue runs: waits for the following tick
        director->getScheduler()->performFunctionInMainThread([&] { seen.push_back(-1); });
    });
    director->step(kTick);
    // Exactly 50: the function posted from within the queue has not added its -1 yet. Running it
    // in the same tick would let a function that keeps reposting itself hold up the loop forever.
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    director->step(kTick);
    EXPECT_EQ(seen.back(), -1);
}

TEST_F(DirectorCore, QueueKeepsOrderWhileAWorkerPostsDuringTicks) {
    runScene();
    constexpr int kCount = 2000;
    // Needs no lock: the worker only posts functions, and it is the step on this thread that runs
    // them and so changes the vector.
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i)
            director->getScheduler()->performFunctionInMainThread([&seen, i] { seen.push_back(i); });
    });
    // The cap on ticks makes the test fail instead of hanging if a posted function gets lost.
    for (int ticks = 0; ticks < 100000 && seen.size() < static_cast<size_t>(kCount); ++ticks) {
        director->step(kTick);
        std::this_thread::yield();
    }
    worker.join();
    // Picks up what was posted after the loop's last tick, in case the loop stopped at its cap.
    director->step(kTick);
    ASSERT_EQ(seen.size(), static_cast<size_t>(kCount));
    // ASSERT and not EXPECT, so one value out of place does not produce up to 2000 failures.
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], i);
}

TEST_F(DirectorCore, AutoreleaseLifetimes) {
    Scene* scene = runScene();
    // Later counts are taken relative to this one, so the objects that already exist do not
    // matter.
    const std::size_t base = engine::Ref::getLiveCount();
    Node* loose = Node::create();
    Node* kept = Node::create();
    scene->addChild(kept);
    // That single reference belongs to the pool. `kept` has a second one from its parent, which is
    // why it alone survives the drain: base + 2 becomes base + 1.
    EXPECT_EQ(loose->getReferenceCount(), 1u);
    EXPECT_EQ(engine::Ref::getLiveCount(), base + 2);
    director->step(kTick);  // the pool drains at the end of the tick
    EXPECT_EQ(engine::Ref::getLiveCount(), base + 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);  // the parent's
    // Made inside a tick and never kept: gone at that tick's end.
    scene->scheduleOnce([&](float) { Node::create(); }, 0.f, "make");
    director->step(kTick);
    EXPECT_EQ(engine::Ref::getLiveCount(), base + 1);
    kept->removeFromParent();  // last reference: freed at once
    EXPECT_EQ(engine::Ref::getLiveCount(), base);
}

TEST_F(DirectorCore, ReplaceWithoutTransitionOrdersLifeMoments) {
    JournalNode* first = JournalNode::create("a", &j);
    first->addChild(JournalNode::create("a.child", &j));
    runScene(first);
    // Each moment passes through the whole tree before the next begins, and children come before
    // their parent: both nodes have entered before either of them is told that entering is done.
    EXPECT_EQ(j, (Journal{"a.child:enter", "a:enter", "a.child:enterDone", "a:enterDone"}));
    j.clear();
    JournalNode* second = JournalNode::create("b", &j);
    director->replaceScene(second);
    director->step(kTick);
    // Without a transition the two scenes never overlap. The old one goes through exit and cleanup
    // completely before the new one enters, and all of it happens in a single tick.
    EXPECT_EQ(j, (Journal{"a.child:exitStart", "a:exitStart", "a.child:exit", "a:exit", "a.child:cleanup",
                          "a:cleanup", "b:enter", "b:enterDone"}));
    EXPECT_EQ(director->getRunningScene(), second);
}

TEST_F(DirectorCore, TransitionSwitchesDispatchOffUntilFinishAndOrdersMoments) {
    runScene(JournalNode::create("a", &j));
    int heard = 0;
    director->getEventDispatcher()->addCustomEventListener("ping", [&](engine::EventCustom*) { ++heard; });
    j.clear();
    JournalNode* b = JournalNode::create("b", &j);
    auto* transition = engine::TransitionScene::create(0.f, b);  // finishes only when told
    director->replaceScene(transition);
    director->step(kTick);
    // During a transition both scenes are on stage: the old one has only begun to leave, and the
    // new one has entered but has not been told that it is done.
    EXPECT_EQ(j, (Journal{"a:exitStart", "b:enter"}));
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled());
    EXPECT_EQ(director->getRunningScene(), transition);
    director->getEventDispatcher()->dispatchCustomEvent("ping");
    // Another tick neither delivers the ping late nor ends the transition, whose duration of 0
    // does not count as time being up.
    director->step(kTick);
    EXPECT_EQ(heard, 0);

    j.clear();
    // Keeps the transition alive for the checks that follow finish(), which takes it off the
    // stage.
    transition->retain();
    transition->finish();
    // No tick lies between finish() and these checks, so the exit of the old scene, the change of
    // running scene and the return of dispatch all happen inside the call.
    EXPECT_EQ(j, (Journal{"a:exit", "a:cleanup", "b:enterDone"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    EXPECT_FALSE(transition->isRunning());
    director->getEventDispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, 1);
    // This tick ends with a pool drain, after which neither the director nor the pool holds the
    // transition.
    director->step(kTick);
    EXPECT_EQ(transition->getReferenceCount(), 1u);  // only ours is left
    transition->release();
}

TEST_F(DirectorCore, TransitionWithDurationFinishesByItself) {
    runScene(JournalNode::create("a", &j));
    JournalNode* b = JournalNode::create("b", &j);
    director->replaceScene(engine::TransitionScene::create(0.5f, b));
    director->step(kTick);  // enters; its time starts at the next tick
    // 0.4 s is short of the 0.5 s duration, and the 0.2 s further on go past it, which leaves room
    // for the tick spent on entering.
    stepFor(0.4f);
    EXPECT_NE(director->getRunningScene(), b);
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled());
    stepFor(0.2f);
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    EXPECT_EQ(j.back(), "b:enterDone");
}

TEST_F(DirectorCore, ResetDuringTransitionLeavesNothingRunning) {
    runScene(JournalNode::create("a", &j));
    JournalNode* b = JournalNode::create("b", &j);
    // reset() lets go of the scenes, and `b` is still looked at afterwards.
    b->retain();
    director->replaceScene(engine::TransitionScene::create(0.f, b));
    director->step(kTick);
    director->reset();
    EXPECT_FALSE(b->isRunning());
    // The transition had switched dispatch off and never got to finish. If reset did not switch it
    // on again, whatever runs next would receive no events.
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    b->release();
}

TEST_F(DirectorCore, MainLoopTicksInRealTimeUntilEnd) {
    // 5 ms per tick keeps the real time run short.
    director->setAnimationInterval(1.0 / 200.0);
    Scene* scene = runScene();
    int ticks = 0;
    scene->schedule(
        [&](float dt) {
            // The timer is handed the fixed interval, not the time that was measured.
            EXPECT_FLOAT_EQ(dt, 1.f / 200.f);
            // The comparison is with exactly 5, so end() is asked for once and the second mainLoop
            // below is stopped by its time limit alone.
            if (++ticks == 5) director->end();
        },
        "count");
    // Returns the number of ticks run. The 5 s are only an upper limit; end() stops the loop at
    // the fifth tick, after about 25 ms.
    EXPECT_EQ(director->mainLoop(5.0), 5u);
    EXPECT_EQ(ticks, 5);
    // The loop can be entered again after end(). At 5 ms a tick, 0.02 s has room for about four,
    // but only one is demanded, so a slow machine does not fail the test.
    EXPECT_GE(director->mainLoop(0.02), 1u);  // bounded by its time limit
}

// Writes one journal entry per hook. The journal is borrowed and has to outlive the app.
struct TestApp : engine::Application {
    Journal* j;
    explicit TestApp(Journal* journal) : j(journal) {}
    bool applicationDidFinishLaunching() override {
        j->push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override { j->push_back("background"); }
    void applicationWillEnterForeground() override { j->push_back("foreground"); }
    void initGLContextAttrs() override {
        j->push_back("attrs");
        // The fifth value comes back as depthBits, and the last as stencilBits.
        engine::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
    }
};

TEST_F(DirectorCore, ApplicationRegistersItselfAndLaunchesAfterContextAttributes) {
    {
        // The inner block ends the app's life before the test does, so that the check after it can
        // see the instance pointer go back to null.
        TestApp app(&j);
        EXPECT_EQ(engine::Application::getInstance(), &app);
        EXPECT_TRUE(app.launch());
        app.enterBackground();
        app.enterForeground();
        EXPECT_EQ(engine::GLView::getGLContextAttrs().depthBits, 24);
        EXPECT_EQ(engine::GLView::getGLContextAttrs().stencilBits, 8);
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    // "attrs" comes before "launch" although the test made only one call, launch(), for both: the
    // context attributes have to be set before the app starts up.
    EXPECT_EQ(j, (Journal{"attrs", "launch", "background", "foreground"}));
}

}  // namespace

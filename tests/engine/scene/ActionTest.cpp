/*
 * Drives scene actions with simulated time: a test gives a node some actions, steps the director
 * tick by tick and checks position, scale, opacity or a counter bumped by a callback. The fixture
 * puts one running scene with one child node in place for each test, and nothing moves until the
 * director is stepped. Timing checks mostly sit a little before and a little after the moment an
 * action should end, while a few tests step single ticks to pin down in which tick something
 * happens. The later tests cover what happens to actions when nodes are removed or paused, or when
 * actions are started and stopped during a tick.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "SceneTestSupport.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Node.h"

namespace {

using namespace engine;
using scenetest::kTick;

class ActionTest : public scenetest::DirectorTest {
protected:
    // The base SetUp has to come first, since it provides the director that runScene and the tests
    // use. The new node starts out with only the autorelease pool's reference, so addChild is what
    // keeps it alive past the first tick.
    void SetUp() override {
        DirectorTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    // Both pointers are borrowed: the scene tree holds the node. Once a test removes the node from
    // the scene, it must not touch `node` again unless it took its own reference.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, FirstTickAdvancesAndDelayedCallEndsOnTime) {
    // 30 units in one second at kTick, a thirtieth of a second, make 1 unit per tick.
    node->runAction(MoveBy::create(1.f, {30, 0}));
    director->step(kTick);
    EXPECT_NEAR(node->getPositionX(), 1.f, 1e-3);  // the first tick counts

    // the last tick of 0.5 s ends it, also where the float ticks do not sum to 0.5 exactly
    struct Case {
        float tick;
        int ticks;
    };
    // Each row's ticks add up to 0.5 s on paper: 15 x 1/30, 50 x 0.01 and 5 x 0.1.
    const Case cases[] = {{kTick, 15}, {0.01f, 50}, {0.1f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        int calls = 0;
        // Hides the fixture's node on purpose: that one is still being moved by the action above,
        // which would spoil both the position and the count of running actions.
        Node* node = Node::create();
        scene->addChild(node);
        const float target = 50.f;
        // The move and the delay run side by side with the same length, so one and the same tick
        // has to finish both.
        node->runAction(MoveTo::create(0.5f, {target, 0}));
        node->runAction(
            Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }), nullptr));
        // Starts at 1 to leave the last tick for the separate step below. With 0.1 s ticks, four
        // of them reach 0.4 s and nothing may have fired; the fifth has to end it.
        for (int i = 1; i < c.ticks; ++i) director->step(c.tick);
        EXPECT_EQ(calls, 0);
        director->step(c.tick);
        EXPECT_EQ(calls, 1);
        // Compared with == and not a tolerance: the last step must land on the target itself,
        // whatever the rounding error in the summed ticks.
        EXPECT_EQ(node->getPositionX(), target);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // Another second of ticks shows that the finished sequence does not fire its callback
        // again.
        stepFor(1.f);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ActionTest, PressLockStyleReleaseWithMargins) {
    bool locked = true;
    // Here the argument list has no closing nullptr, while other calls in these tests pass one;
    // Sequence::create has to accept both forms.
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { locked = false; })));
    // The checks fall at 0.2 s and 0.6 s, well to either side of the 0.5 s delay, so the result
    // does not hang on which exact tick ends it.
    stepFor(0.2f);
    EXPECT_TRUE(locked);
    stepFor(0.4f);
    EXPECT_FALSE(locked);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, IntervalActionsReachExactEndValues) {
    struct Case {
        const char* name;
        // A factory and not a ready action, so that the action comes into being only when its row
        // runs and goes straight to that row's node.
        std::function<Action*()> make;
        // Tells whether the node shows the end values. It is called twice, and must be false at
        // 0.4 s and true at 0.6 s, so a row whose end equals the start state of a new node would
        // fail.
        std::function<bool(Node*)> atEnd;
    };
    // Each row has to last 0.5 s in effect to fit the shared checkpoints. RotateTo with 270 ends
    // at -90 because 270 - 360 = -90 is the shorter turn from 0, whereas RotateBy keeps the full
    // 450 without wrapping it. ScaleBy multiplies the starting scale, so 1 x 0.5 gives 0.5.
    const Case cases[] = {
        {"MoveTo",
         [] {
             return MoveTo::create(0.5f, {100, 50});
         },
         [](Node* n) { return n->getPosition() == Vec2(100, 50); }},
        {"JumpTo",
         [] {
             // Two hops of height 80 that come down again at y 0. The height shows only on the
             // way, so it plays no part in the end check.
             return JumpTo::create(0.5f, {40, 0}, 80, 2);
         },
         [](Node* n) {
             return n->getPosition().equals({40, 0});
         }},
        {"ScaleTo", [] { return ScaleTo::create(0.5f, 2.f, 3.f); },
         [](Node* n) { return n->getScaleX() == 2.f && n->getScaleY() == 3.f; }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 0.5f); },
         [](Node* n) { return n->getScale() == 0.5f; }},
        {"RotateTo", [] { return RotateTo::create(0.5f, 270.f); },
         [](Node* n) { return std::fabs(n->getRotation() - (-90.f)) < 1e-3f; }},  // the short way
        {"RotateBy", [] { return RotateBy::create(0.5f, 450.f); },
         [](Node* n) { return n->getRotation() == 450.f; }},
        {"FadeOut", [] { return FadeOut::create(0.5f); }, [](Node* n) { return n->getOpacity() == 0; }},
        {"FadeTo", [] { return FadeTo::create(0.5f, 100); }, [](Node* n) { return n->getOpacity() == 100; }},
        {"TintTo", [] { return TintTo::create(0.5f, 10, 20, 30); },
         [](Node* n) { return n->getColor() == Color3B(10, 20, 30); }},
        {"BezierTo",
         [] {
             // The end point comes first in the config, followed by the two control points.
             return BezierTo::create(0.5f, {{60, 60}, {0, 100}, {60, 100}});
         },
         [](Node* n) {
             return n->getPosition().equals({60, 60});
         }},
        {"BezierBy",
         [] {
             // The By form takes its points relative to the start. The node starts at (0, 0), so
             // the end is (10, -10) itself.
             return BezierBy::create(0.5f, {{10, -10}, {0, 100}, {60, 100}});
         },
         [](Node* n) {
             return n->getPosition().equals({10, -10});
         }},
        {"EaseExponentialOut",
         [] {
             // The plain curve 1 - 2^(-10t) gives only about 0.999 at t = 1, which would leave the
             // node near 89.91. The == check therefore demands that the end is set to exactly 1.
             return EaseExponentialOut::create(MoveBy::create(0.5f, {0, 90}));
         },
         [](Node* n) { return n->getPosition() == Vec2(0, 90); }},
        {"EaseSineInOut",
         [] {
             return EaseSineInOut::create(MoveBy::create(0.5f, {90, 0}));
         },
         [](Node* n) { return n->getPosition() == Vec2(90, 0); }},
        {"EaseIn",
         [] {
             return EaseIn::create(MoveBy::create(0.5f, {90, 0}), 3.f);
         },
         [](Node* n) { return n->getPosition() == Vec2(90, 0); }},
        {"EaseOut",
         [] {
             return EaseOut::create(MoveBy::create(0.5f, {90, 0}), 3.f);
         },
         [](Node* n) { return n->getPosition() == Vec2(90, 0); }},
        {"Spawn",
         [] {
             // The parts have different lengths, and the whole lasts as long as the longer one. At
             // 0.4 s the fade is done but the move is not, so the action must still count as
             // running.
             return Spawn::create(MoveTo::create(0.5f, {5, 5}), FadeTo::create(0.25f, 7));
         },
         [](Node* n) { return n->getPosition() == Vec2(5, 5) && n->getOpacity() == 7; }},
        {"Speed",
         [] {
             // Twice the speed squeezes the one second move into 0.5 s, which makes it fit the
             // checkpoints of the other rows.
             return Speed::create(MoveTo::create(1.f, {8, 8}), 2.f);
         },
         [](Node* n) { return n->getPosition() == Vec2(8, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(c.make());
        // 0.4 s is before the end even for the fast starting curves: the exponential ease is then
        // at 1 - 2^-8, about 89.65 of 90, and so still differs from its end value.
        stepFor(0.4f);
        EXPECT_FALSE(c.atEnd(n));
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        stepFor(0.2f);
        EXPECT_TRUE(c.atEnd(n));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionTest, CurvesPassThroughTheirMiddles) {
    // At half time the single hop has covered half of its 100 units and stands at its full height
    // of 40.
    node->runAction(JumpBy::create(1.f, {100, 0}, 40, 1));
    stepFor(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50.f, 0.5f);
    EXPECT_NEAR(node->getPositionY(), 40.f, 0.5f);  // apex of the one hop
    // Ends the jump at its middle, so it does not run on through the ticks below.
    node->stopAllActions();

    Node* eased = Node::create();
    scene->addChild(eased);
    eased->runAction(EaseExponentialOut::create(MoveBy::create(1.f, {100, 0})));
    // A fifth of the way through, the exponent -10t is -2, which puts the node at three quarters
    // of the 100 units.
    stepFor(0.2f);
    EXPECT_NEAR(eased->getPositionX(), 75.f, 1.f);  // 1 - 2^-2

    // a cubic from (0, 0) over (0, 100) and (100, 100) to (100, 0): at half time
    // (P0 + 3 P1 + 3 P2 + P3) / 8 = (50, 75), at a quarter (15.625, 56.25)
    Node* curved = Node::create();
    scene->addChild(curved);
    curved->runAction(BezierTo::create(1.f, BezierConfig{{100, 0}, {0, 100}, {100, 100}}));
    // One large tick, because 0.25 s is seven and a half kTicks: stepping in kTicks could not hit
    // the quarter point closely enough for a tolerance of 1e-3.
    director->step(0.25f);
    EXPECT_NEAR(curved->getPositionX(), 15.625f, 1e-3f);
    EXPECT_NEAR(curved->getPositionY(), 56.25f, 1e-3f);
    director->step(0.25f);
    EXPECT_NEAR(curved->getPositionX(), 50.f, 1e-3f);
    EXPECT_NEAR(curved->getPositionY(), 75.f, 1e-3f);
    director->step(0.5f);
    EXPECT_TRUE(curved->getPosition().equals(Vec2(100, 0)));
}

TEST_F(ActionTest, RepeatAndRepeatForeverCountRounds) {
    int rounds = 0;
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })), 3));
    int loads = 0;
    // The callback stands before the delay, so the rounds fire at about 0, 40 and 80 s. The checks
    // below fall at 39.8, 40.2 and 80.2 s, each close to such a moment.
    node->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&] { ++loads; }), DelayTime::create(40.f), nullptr)));
    director->step(kTick);
    EXPECT_EQ(loads, 1);  // loads at once, then waits
    // Three rounds take 0.3 s. The remaining 0.7 s would let further rounds show up if the repeat
    // did not stop at its count.
    stepFor(1.f);
    EXPECT_EQ(rounds, 3);
    stepFor(38.8f);
    EXPECT_EQ(loads, 1);
    stepFor(0.4f);  // 40.2 s in all
    EXPECT_EQ(loads, 2);
    stepFor(40.f);
    EXPECT_EQ(loads, 3);
}

TEST_F(ActionTest, InstantsShowHideRemoveSelf) {
    node->setVisible(false);
    node->runAction(Show::create());
    // An instant action also needs a tick: runAction only registers it, and the step carries it
    // out.
    director->step(kTick);
    EXPECT_TRUE(node->isVisible());
    // The delay holds the removal back, so the first tick hides the node while it is still a child
    // of the scene.
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.1f), RemoveSelf::create()));
    director->step(kTick);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getParent(), scene);
    stepFor(0.2f);
    // The scene held the last reference, so `node` points to nothing valid from here on.
    EXPECT_EQ(scene->getChildrenCount(), 0u);  // removed and freed by its own action
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    Action* a = MoveBy::create(1.f, {10, 0});
    a->setTag(1000);
    node->runAction(a);
    Action* b = MoveBy::create(1.f, {0, 10});
    b->setTag(5);
    node->runAction(b);
    EXPECT_EQ(node->getActionByTag(1000), a);
    EXPECT_EQ(node->getActionByTag(6), nullptr);
    // Stopped before any tick has passed, which is why x can be compared with exactly 0, while the
    // other action goes on moving y.
    node->stopActionByTag(1000);
    EXPECT_EQ(node->getActionByTag(1000), nullptr);
    stepFor(0.5f);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_GT(node->getPositionY(), 0.f);
}

TEST_F(ActionTest, ActionsStopWhenTheNodeLeavesTheStage) {
    bool released = false;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { released = true; })));
    Node* holder = Node::create();
    scene->addChild(holder);
    holder->runAction(MoveBy::create(1.f, {10, 0}));
    // Our own reference keeps the holder alive between leaving the scene and being added again;
    // without it the parent's would be the last one.
    holder->retain();

    stepFor(0.2f);
    node->removeFromParent();  // leaves before the interval has passed
    // Without cleanup the holder keeps its action. The plain removeFromParent above drops the
    // actions along with the node.
    holder->removeFromParentAndCleanup(false);
    stepFor(1.f);
    EXPECT_FALSE(released);
    const float x = holder->getPositionX();
    // The move had 0.8 s left when the holder went off stage. Had it kept running through the 1 s
    // since then, it would be finished and the count would be 0.
    EXPECT_EQ(holder->getNumberOfRunningActions(), 1u);  // paused off stage
    scene->addChild(holder);
    stepFor(0.1f);
    EXPECT_GT(holder->getPositionX(), x);  // resumes on stage
    // Pairs with the retain above; the scene's reference still holds the node.
    holder->release();
}

TEST_F(ActionTest, PausedNodeHoldsOldAndNewActions) {
    node->runAction(MoveBy::create(1.f, {30, 0}));
    node->pause();
    // An action added to a node that is already paused has to wait as well, just like the one that
    // was running before.
    node->runAction(MoveBy::create(1.f, {0, 30}));
    stepFor(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    node->resume();
    director->step(kTick);
    // Both moves are one tick along, 1 unit each. The 0.5 s of pause is neither caught up nor does
    // it hold back one of the two.
    EXPECT_TRUE(node->getPosition().equals({1, 1}, 1e-3f));
}

TEST_F(ActionTest, AnActionStartedByATimerOrAnUpdateStepsInThatSameTick) {
    // timers and updates run before the action step, so what they start advances by the
    // whole dt of the tick it was started in, as an action run between ticks does
    struct Starter : Node {
        std::function<void()> onUpdate;
        void update(float) override {
            // Empties the member before calling what was in it, so the function runs once, in the
            // first update, and later ticks find nothing to call.
            if (onUpdate) std::exchange(onUpdate, nullptr)();
        }
    };
    // Built by hand with new, init and autorelease, because the inherited create() would make a
    // plain Node.
    auto* starter = new Starter();
    starter->init();
    starter->autorelease();
    scene->addChild(starter);
    Node* byTimer = Node::create();
    Node* byUpdate = Node::create();
    Node* byAction = Node::create();
    scene->addChild(byTimer);
    scene->addChild(byUpdate);
    scene->addChild(byAction);
    // A delay of 0 makes the timer due in the very first tick.
    node->scheduleOnce([&](float) { byTimer->runAction(MoveBy::create(1.f, {30, 0})); }, 0.f, "start");
    starter->onUpdate = [&] { byUpdate->runAction(MoveBy::create(1.f, {30, 0})); };
    starter->scheduleUpdate();
    // started by another action while the actions step: from the next tick
    node->runAction(CallFunc::create([&] { byAction->runAction(MoveBy::create(1.f, {30, 0})); }));
    // After the first tick the timer's and the update's nodes stand at 1 and the action's node at
    // 0. After the second they stand at 2, 2 and 1, so the late starter stays one tick behind.
    director->step(kTick);
    EXPECT_NEAR(byTimer->getPositionX(), 1.f, 1e-3);
    EXPECT_NEAR(byUpdate->getPositionX(), 1.f, 1e-3);
    EXPECT_NEAR(byAction->getPositionX(), 0.f, 1e-3);
    director->step(kTick);
    EXPECT_NEAR(byTimer->getPositionX(), 2.f, 1e-3);
    EXPECT_NEAR(byUpdate->getPositionX(), 2.f, 1e-3);
    EXPECT_NEAR(byAction->getPositionX(), 1.f, 1e-3);
}

TEST_F(ActionTest, ActionsMayStopThemselvesAndStartOthersWhileStepping) {
    int later = 0;
    // The callback stops the sequence it belongs to while that sequence is being stepped, so the
    // MoveBy behind it never gets its turn. The action it starts afterwards is not hit by the
    // stop, because it is added after it.
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         node->stopAllActions();
                                         node->runAction(CallFunc::create([&] { ++later; }));
                                     }),
                                     MoveBy::create(1.f, {10, 0})));
    director->step(kTick);
    EXPECT_EQ(later, 0);  // added while stepping: next tick
    director->step(kTick);
    EXPECT_EQ(later, 1);
    stepFor(1.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace

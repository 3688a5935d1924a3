/*
 * Plays the cut transition from scene A to scene B tick by tick and checks what is visible, who is
 * told what and when input comes back. The cut covers A with "in", swaps the two scenes
 * underneath, waits for the delay and uncovers B with "out". Both scenes write their life moments
 * into one list, so the order between them can be compared. The event dispatcher is off for the
 * whole move and has to be on again however the transition ends.
 */
#include "Base/TransitionQV.h"

#include <string>
#include <vector>

#include "BaseTestSupport.h"
#include "engine/render/LayerColor.h"
#include "engine/scene/EventListenerCustom.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneReader.h"

namespace {

// A scene that writes its life moments into a shared list.
class MomentScene : public engine::Scene {
public:
    std::string id;
    std::vector<std::string>* moments = nullptr;

    static MomentScene* create(const std::string& id, std::vector<std::string>* moments) {
        auto* s = new MomentScene();
        // The hooks use the list without a null check, so it is set before the scene can enter.
        s->id = id;
        s->moments = moments;
        s->init();
        s->autorelease();
        return s;
    }
    void onEnter() override {
        // The base runs first, so a moment is written only once its work is done.
        Scene::onEnter();
        moments->push_back(id + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        moments->push_back(id + ":enterFinished");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        moments->push_back(id + ":exitStart");
    }
    void onExit() override {
        Scene::onExit();
        moments->push_back(id + ":exit");
    }
};

class TransitionQVTest : public BaseSceneTest {
protected:
    void SetUp() override {
        BaseSceneTest::SetUp();
        copyPackage(BASE_TEST_PACKED);
        a_ = MomentScene::create("A", &moments_);
        director()->replaceScene(a_);
        ticks(1);
        // Drops A's own entry, so the list holds only what the transition causes.
        moments_.clear();
        // B is autoreleased and nobody holds it until a transition takes it, so it is made after
        // the tick, which could otherwise let it go.
        b_ = MomentScene::create("B", &moments_);
    }
    // Ticks of 1/60 s until the running scene is B (at most `limit`); returns how many ran.
    int runUntilFinished(int limit) {
        for (int i = 1; i <= limit; ++i) {
            ticks(1);
            if (director()->getRunningScene() == b_) return i;
        }
        return -1;
    }
    // Ticks until B is shown under the cut; returns how many ran, -1 if it never was.
    int runUntilSwapped(int limit) {
        for (int i = 1; i <= limit; ++i) {
            ticks(1);
            if (b_->isVisible()) return i;
            // A has to stay visible on each tick before the swap, so a gap with neither scene
            // shown is caught.
            EXPECT_TRUE(a_->isVisible());
        }
        return -1;
    }

    // Belongs to the fixture, so it is still there if a scene writes to it during TearDown.
    std::vector<std::string> moments_;
    MomentScene* a_ = nullptr;
    MomentScene* b_ = nullptr;
};

TEST_F(TransitionQVTest, CreateChoosesTheCutOfTheType) {
    struct Case {
        int type;
        const char* file;
    };
    for (const Case c : {Case{0, "cut.csb"}, Case{1, "cut_black.csb"}, Case{2, "cut_white.csb"}}) {
        TransitionQV* t = TransitionQV::create(c.type, b_, 0.f);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getType(), c.type);
        EXPECT_EQ(t->getCsbName(), c.file);
        EXPECT_EQ(t->getInAnimation(), "in");
        EXPECT_EQ(t->getOutAnimation(), "out");
        EXPECT_EQ(t->getSE(), "");
        EXPECT_FLOAT_EQ(t->getDuration(), 0.f);
        EXPECT_EQ(t->getInScene(), b_);
    }
    // Without an incoming scene there is no transition, so callers must be ready for null.
    EXPECT_EQ(TransitionQV::create(TransitionQV::kTypeCutWhite, nullptr, 0.f), nullptr);
}

TEST_F(TransitionQVTest, EveryCutFileHoldsInAndOut) {
    for (const char* file : {"cut.csb", "cut_black.csb", "cut_white.csb"}) {
        engine::ui::ActionTimeline* timeline = engine::ui::SceneReader::createTimeline(file);
        ASSERT_NE(timeline, nullptr) << file;
        EXPECT_TRUE(timeline->isAnimationInfoExists("in")) << file;
        EXPECT_TRUE(timeline->isAnimationInfoExists("out")) << file;
    }
    engine::Node* black = engine::ui::SceneReader::createNode("cut_black.csb");
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getChildByName("cover")->getColor(), engine::Color3B(0, 0, 0));
}

TEST_F(TransitionQVTest, InCoversTheOutgoingScreenThenOutUncoversTheIncomingOne) {
    director()->replaceScene(TransitionQV::create(2, b_, 0.f));
    // On this tick the transition enters. B enters too but stays hidden under A.
    ticks(1);
    auto* transition = dynamic_cast<TransitionQV*>(director()->getRunningScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(moments_, (std::vector<std::string>{"A:exitStart", "B:enter"}));
    EXPECT_FALSE(dispatcher()->isEnabled());
    ASSERT_NE(transition->getCutNode(), nullptr);
    EXPECT_EQ(transition->getCutNode()->getParent(), transition);
    EXPECT_EQ(transition->getCutNode()->getName(), "cut_white");
    EXPECT_FALSE(b_->isVisible());
    EXPECT_TRUE(a_->isVisible());

    // "in" is 15 frames at 60 per second, from the tick after entering (a tick either way)
    const int swap = runUntilSwapped(40);
    // 15 frames at 60 per second are 0.25 s, or 15 ticks. The range leaves room for rounding at
    // either end.
    EXPECT_GE(swap, 13);
    EXPECT_LE(swap, 18);
    EXPECT_FALSE(a_->isVisible());
    EXPECT_FALSE(dispatcher()->isEnabled());
    // The swap only changes what is visible. A gets its exit and B its finish when the whole
    // transition is over.
    EXPECT_EQ(moments_.size(), 2u);
    auto* cover = transition->getCutNode()->getChildByName("cover");
    // The cover must be fully opaque at the swap, or the change of scenes would show through.
    EXPECT_EQ(cover->getOpacity(), 255);

    // "out" as long again; B stays shown and A hidden until the end
    const int done = runUntilFinished(40);
    EXPECT_GE(done, 13);
    EXPECT_LE(done, 18);
    EXPECT_TRUE(b_->isVisible());
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_EQ(moments_, (std::vector<std::string>{"A:exitStart", "B:enter", "A:exit", "B:enterFinished"}));
}

TEST_F(TransitionQVTest, OutDelayHoldsTheCutAtTheEndOfIn) {
    director()->replaceScene(TransitionQV::create(1, b_, 2.f));
    ticks(1);
    ASSERT_GT(runUntilSwapped(40), 0);
    const int done = runUntilFinished(200);
    // 2 s of delay are 120 ticks, and "out" adds about 15, so roughly 135 ticks pass after the
    // swap.
    EXPECT_GE(done, 120 + 13);
    EXPECT_LE(done, 120 + 18);
}

TEST_F(TransitionQVTest, EmptyInAnimationSwapsAsSoonAsTheTransitionEnters) {
    TransitionQV* t = TransitionQV::create(2, b_, 0.f);
    t->setInAnimation("");
    director()->replaceScene(t);
    ticks(1);
    // With no "in" to wait for, the swap falls on the entering tick, and only "out" is left to
    // play.
    EXPECT_TRUE(b_->isVisible());
    EXPECT_FALSE(a_->isVisible());
    const int done = runUntilFinished(40);
    EXPECT_GE(done, 13);
    EXPECT_LE(done, 18);
}

TEST_F(TransitionQVTest, CutWithoutTheNamedAnimationStillFinishes) {
    TransitionQV* t = TransitionQV::create(2, b_, 0.f);
    t->setOutAnimation("missing");
    director()->replaceScene(t);
    ticks(1);
    ASSERT_GT(runUntilSwapped(40), 0);
    // A missing "out" counts as finished at once, so 3 ticks are enough in place of about 15.
    // Waiting for an animation that can't end would leave input off for good.
    EXPECT_GT(runUntilFinished(3), 0);
    EXPECT_TRUE(dispatcher()->isEnabled());

    // a cut file that cannot be loaded, too
    auto* c = MomentScene::create("C", &moments_);
    TransitionQV* broken = TransitionQV::create(2, c, 0.f);
    broken->setCsbName("csb/none.csb");
    director()->replaceScene(broken);
    // With no cut to play, both halves are skipped and 4 ticks cover the whole move. B is the
    // outgoing scene this time.
    ticks(4);
    EXPECT_EQ(director()->getRunningScene(), c);
    EXPECT_TRUE(dispatcher()->isEnabled());
}

TEST_F(TransitionQVTest, TouchesAndEventsDuringTheMoveReachNoScreen) {
    auto* button = engine::ui::Button::create();
    button->setContentSize(engine::Size(200, 200));
    button->setPosition(engine::Vec2(320, 568));
    b_->addChild(button);
    int touches = 0, events = 0;
    button->addTouchEventListener([&](engine::Ref*, engine::ui::Widget::TouchEventType) { ++touches; });
    auto* listener =
        engine::EventListenerCustom::create("adstirVideoOnReward", [&](engine::EventCustom*) { ++events; });
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, b_);

    director()->replaceScene(TransitionQV::create(2, b_, 0.f));
    // 25 ticks cover both halves: after the entering tick the swap comes within 18 more, and the
    // end takes at least 13 + 13. B is therefore tried while hidden and while shown.
    for (int i = 0; i < 25; ++i) {
        ticks(1);
        tap(engine::Vec2(320, 568));
        dispatcher()->dispatchCustomEvent("adstirVideoOnReward");
    }
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(events, 0);
    ASSERT_GT(runUntilFinished(40), 0);
    tap(engine::Vec2(320, 568));
    dispatcher()->dispatchCustomEvent("adstirVideoOnReward");
    EXPECT_GT(touches, 0);
    // Exactly 1, so the events sent during the move were dropped and not kept for later.
    EXPECT_EQ(events, 1);
}

}  // namespace

/*
 * Plays scene-file nodes and popups in a running scene and checks their timeline, buttons and
 * lifetime after a known number of ticks. TestCsb loads a file by name, while TestPopup writes its
 * button and removal events into a vector owned by the test. A play queued by playAnimation starts
 * on a later tick, so a check made before ticks() and one made after it test different things. The
 * press lock of ButtonVane and the GameManager instance are shared between tests, so the fixture
 * clears the first in SetUp and destroys the second in TearDown.
 */
#include "Base/BaseCsb.h"

#include <string>
#include <vector>

#include "Base/PopupCsb.h"
#include "Base/create_func.h"
#include "BaseTestSupport.h"
#include "Manager/GameManager.h"
#include "Service/CommonService.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Button.h"

using engine::Vec2;

namespace {

class TestCsb : public BaseCsb {
public:
    // The name has to be in place before the node loads its file, so it is set in the constructor.
    explicit TestCsb(const std::string& file) { csbName_ = file; }
};

class TestPopup : public PopupCsb {
public:
    // Borrowed from the test: the vector must outlive every callback that can still run.
    std::vector<std::string>* log = nullptr;
    bool closeRemoves = true;

    explicit TestPopup(std::vector<std::string>* calls) : log(calls) { csbName_ = "csb/test/popup_base.csb"; }
    // The base goes first: a false from it ends creation before the steps below. Frame 0 then
    // leaves the window at scale 0.5 until something is played.
    bool init() override {
        if (!PopupCsb::init()) return false;
        addBtnEvent();
        gotoFrameAndPause(0);
        return true;
    }
    void initPreparedBtnName() override {
        setMainActionBtnName("btn_main");
        setCloseBtnName("btn_close");
    }
    void addBtnEventListener() override {
        setMainActionCB([this] { log->push_back("main"); });
        setCloseCB([this] {
            log->push_back("close");
            if (!closeRemoves) return;
            // The pointer is copied out so the end callback does not read it through the popup,
            // and the entry is written before removeFromParent, which may destroy the popup.
            auto* calls = log;
            playAnimation("out", false, [this, calls] {
                calls->push_back("removed");
                removeFromParent();
            });
        });
    }
};

class BaseCsbTest : public BaseSceneTest {
protected:
    // The base SetUp makes the folder that copyPackage fills, so it has to run first.
    void SetUp() override {
        BaseSceneTest::SetUp();
        copyPackage(BASE_TEST_PACKED);
        ButtonVane::initBtn();
    }
    void TearDown() override {
        BaseSceneTest::TearDown();
        GameManager::destroy();
    }
    TestCsb* addCsb() {
        TestCsb* node = create_func<TestCsb>::create("csb/test/popup_base.csb");
        scene_->addChild(node);
        return node;
    }
    // Shows how far an animation got: 0.5 on the first frame, 1 after "in", 0 after "out". The
    // node's file must have loaded, since getCsb() is dereferenced.
    static float windowScale(BaseCsb* node) { return node->getCsb()->getChildByName("window")->getScale(); }
    // Design point of a button of the popup's window.
    static Vec2 at(const Vec2& offset) { return Vec2(320, 568) + offset; }
};

TEST_F(BaseCsbTest, SetUpLoadsTheSceneFileAsItsOneChild) {
    TestCsb* node = addCsb();
    ASSERT_NE(node->getCsb(), nullptr);
    EXPECT_EQ(node->getChildrenCount(), 1u);
    EXPECT_EQ(node->getCsb()->getName(), "popup_base");
    EXPECT_EQ(node->getCsb()->getNumberOfRunningActions(), 0u);

    // a file that cannot be loaded leaves no root, and nothing plays
    TestCsb* missing = create_func<TestCsb>::create("csb/test/missing.csb");
    ASSERT_NE(missing, nullptr);
    scene_->addChild(missing);
    EXPECT_EQ(missing->getCsb(), nullptr);
    // Both calls have to cope with a null root, and the ticks give a queued play time to come due.
    missing->playAnimation("in", false, [] {});
    missing->gotoFrameAndPause(0);
    ticks(2);
    EXPECT_FALSE(missing->isPlayingAnimation());
}

TEST_F(BaseCsbTest, PlayStartsAtTheNextTickAndALaterCallInTheSameTickWins) {
    TestCsb* node = addCsb();
    int inDone = 0, outDone = 0;
    node->playAnimation("in", false, [&] { ++inDone; });
    node->playAnimation("out", false, [&] { ++outDone; });
    EXPECT_EQ(node->getCsb()->getNumberOfRunningActions(), 0u);
    ticks(1);
    auto* timeline = node->getActionTimeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getCurrentAnimationName(), "out");
    // 40 ticks are about 0.67 s, enough for "out" to end. The replaced "in" does not report its
    // end, so callers can't count on a callback for each playAnimation.
    ticks(40);
    EXPECT_EQ(inDone, 0);
    EXPECT_EQ(outDone, 1);
    EXPECT_FLOAT_EQ(windowScale(node), 0.f);
    // one timeline on the root for every call
    node->playAnimationWithNoDelay("in", false, nullptr);
    EXPECT_EQ(node->getActionTimeline(), timeline);
    EXPECT_EQ(node->getCsb()->getNumberOfRunningActions(), 1u);
}

TEST_F(BaseCsbTest, PlayShowsAHiddenNodeAndGotoFrameShowsTheFirstFrame) {
    TestCsb* node = addCsb();
    node->gotoFrameAndPause(0);
    EXPECT_FLOAT_EQ(windowScale(node), 0.5f);
    EXPECT_FALSE(node->isPlayingAnimation());
    node->setVisible(false);
    node->playAnimationWithNoDelay("in", false, nullptr);
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(node->isPlayingAnimation());
    node->stopAnimation();
    // Stopping takes the timeline action off the root, so a lookup by tag finds nothing, yet the
    // speed can still be set and read back afterwards.
    EXPECT_EQ(node->getCsb()->getActionByTag(BaseCsb::kTimelineTag), nullptr);
    node->setActionTimeSpeed(2.f);
    EXPECT_FLOAT_EQ(node->getActionTimeSpeed(), 2.f);
}

TEST_F(BaseCsbTest, LoopingAnimationCallsBackOncePerLoop) {
    TestCsb* node = addCsb();
    int loops = 0;
    node->playAnimationWithNoDelay("loop", true, [&] { ++loops; });
    ticks(60);  // 1 s of a 5-frame loop at 60 frames per second
    // 60 ticks / 5 frames = 12 loops; one either way is allowed for how loop ends fall between
    // ticks.
    EXPECT_NEAR(loops, 12, 1);
    // an unknown name plays nothing new; the callback is attached all the same
    int other = 0;
    node->playAnimationWithNoDelay("nope", false, [&] { ++other; });
    ticks(10);
    EXPECT_EQ(node->getActionTimeline()->getCurrentAnimationName(), "loop");
    // The old loop keeps running, and 10 ticks span about two of its 5-frame rounds, so the new
    // callback is reached through the end of "loop".
    EXPECT_GT(other, 0);
}

TEST_F(BaseCsbTest, NodeRemovedBeforeItsQueuedPlayIsKeptUntilThePlayRan) {
    struct Watched : TestCsb {
        bool* gone;
        Watched(bool* flag) : TestCsb("csb/test/popup_base.csb"), gone(flag) {}
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    Watched* node = create_func<Watched>::create(&gone);
    scene_->addChild(node);
    ticks(1);
    node->playAnimation("in", false, nullptr);
    node->removeFromParent();
    // The scene has let go of the node, so the queued play is what keeps it alive here. The next
    // tick runs that play and the node is destroyed.
    EXPECT_FALSE(gone);
    ticks(1);
    EXPECT_TRUE(gone);
}

TEST_F(BaseCsbTest, PopupCloseRunsOnceThenIgnoresItsButtonsAndRemovesItself) {
    std::vector<std::string> calls;
    auto* behind = engine::ui::Button::create();
    behind->setName("behind");
    behind->setContentSize(engine::Size(100, 100));
    behind->setPosition(Vec2(60, 60));
    scene_->addChild(behind);

    TestPopup* popup = create_func<TestPopup>::create(&calls);
    ASSERT_NE(popup, nullptr);
    scene_->addChild(popup);
    popup->playAnimation("in", false, nullptr);
    ticks(15);
    EXPECT_FLOAT_EQ(windowScale(popup), 1.f);

    // The offset counts from the window's centre, so this tap lands at (420, 448), on btn_close.
    tap(at(Vec2(100, -120)));
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    // the close cleared the press lock: a button elsewhere passes at once
    EXPECT_FALSE(ButtonVane::isPressLocked());
    bool behindTapped = false;
    behind->addTouchEventListener([&](engine::Ref*, engine::ui::Widget::TouchEventType t) {
        if (t == engine::ui::Widget::TouchEventType::Ended) behindTapped = true;
    });
    tap(Vec2(60, 60));
    EXPECT_TRUE(behindTapped);
    // the closing popup's buttons call nothing, though their tap sound plays
    const std::size_t sounds = effectsEndingWith("se_tap.mp3");
    tap(at(Vec2(-100, -120)));
    tap(at(Vec2(100, -120)));
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    // Two taps but one more sound: the first takes the press lock, and the second, with no tick
    // between, is dropped together with its sound.
    EXPECT_EQ(effectsEndingWith("se_tap.mp3"), sounds + 1);

    ticks(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "removed"}));
    EXPECT_EQ(behind->getParent(), scene_);
    // The popup may be destroyed by now, so its pointer is compared and not followed.
    for (engine::Node* child : scene_->getChildren()) EXPECT_NE(child, static_cast<engine::Node*>(popup));
}

TEST_F(BaseCsbTest, PopupMainActionAndItsNamedButtonsAtAnyDepth) {
    std::vector<std::string> calls;
    TestPopup* popup = create_func<TestPopup>::create(&calls);
    scene_->addChild(popup);
    EXPECT_NE(popup->getButton(0), nullptr);
    EXPECT_NE(popup->getButton(1), nullptr);
    // At full size btn_main lies at (-100, -120) from the centre; at scale 0.5 that becomes (-50,
    // -60), so the tap goes to (270, 508).
    EXPECT_FLOAT_EQ(windowScale(popup), 0.5f);
    // the first frame shows the window at half size; its buttons are still hit at their place
    tap(at(Vec2(-50, -60)));
    EXPECT_EQ(calls, std::vector<std::string>{"main"});
    EXPECT_EQ(popup->getMainActionBtnName(), "btn_main");
    EXPECT_EQ(popup->getCloseBtnName(), "btn_close");
}

TEST_F(BaseCsbTest, HideSetsTheInterruptFlagBeforeTheOwnersCallbackAndShowBindsButtons) {
    GameManager* manager = GameManager::getInstance();
    manager->setCommonSvc(CommonService::create());
    // Starts as false, so a true read inside the callback must have been set during the hide.
    manager->getCommonSvc()->setEnableToInterruptFlg(false);

    std::vector<std::string> calls;
    TestPopup* popup = create_func<TestPopup>::create(&calls);
    scene_->addChild(popup);
    bool flagAtCallback = false;
    popup->playAnimation("hide", false,
                         [&] { flagAtCallback = manager->getCommonSvc()->getEnableToInterruptFlg(); });
    ticks(30);
    EXPECT_TRUE(flagAtCallback);

    // Drops the popup's callbacks, so taps reach nobody until "show" binds them again.
    popup->initBtn();
    tap(at(Vec2(-50, -60)));
    EXPECT_TRUE(calls.empty());
    int shown = 0;
    popup->playAnimation("show", false, [&] { ++shown; });
    ticks(30);
    EXPECT_EQ(shown, 1);
    // 30 ticks are exactly the 0.5 s of the press lock, so it is cleared by hand instead of
    // relying on that boundary.
    ButtonVane::initBtn();
    tap(at(Vec2(-100, -120)));
    EXPECT_EQ(calls, std::vector<std::string>{"main"});

    // on a plain scene-file node "hide" is an ordinary animation
    manager->getCommonSvc()->setEnableToInterruptFlg(false);
    TestCsb* plain = addCsb();
    int hidden = 0;
    plain->playAnimation("hide", false, [&] { ++hidden; });
    ticks(30);
    EXPECT_EQ(hidden, 1);
    // The popup's hide had left the flag true; it was cleared again, so staying false shows that
    // this node's "hide" does not set it.
    EXPECT_FALSE(manager->getCommonSvc()->getEnableToInterruptFlg());
}

}  // namespace

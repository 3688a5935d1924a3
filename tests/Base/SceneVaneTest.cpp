/*
 * Runs a recording screen through the test director and checks what the screen base does on
 * entering, leaving and custom events. The screen writes moves, video hooks and touches into
 * lists, which the tests compare with the expected order. Scene changes take effect on a tick, so
 * each replaceScene is followed by one before anything is checked. The video flags, the texture
 * cache and the game manager are shared by the whole process and are cleared around the tests that
 * use them.
 */
#include "Base/SceneVane.h"

#include <string>
#include <vector>

#include "Base/BaseNode.h"
#include "Base/GameEvents.h"
#include "Base/create_func.h"
#include "BaseTestSupport.h"
#include "Manager/GameManager.h"
#include "Service/CommonService.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/TransitionScene.h"

namespace {

class TestScreen : public SceneVane {
public:
    std::vector<long> moves;
    std::vector<std::string> hooks;

    // Only records the id and starts no scene change, so the latch can be tested while the screen
    // keeps running.
    void onMoveScene(long sceneId) override { moves.push_back(sceneId); }
    void onVideoAdFailedToStart() override { hooks.push_back("failedToStart"); }
    // Notes the flag as it is at the moment of the call, which shows whether the base sets it
    // before or after the hook.
    void onVideoAdRewarded() override {
        hooks.push_back(std::string("rewarded, flag ") +
                        (CommonService::getAdstirVideoRewarded() ? "on" : "off"));
    }
    void onVideoAdFinished() override {
        SceneVane::onVideoAdFinished();
        hooks.push_back("finished");
    }

    // The screen's own touch handlers, bound by the base's helper.
    std::vector<std::string> touches;
    // The handlers below are not overrides, so the helper gets this with the screen's own type to
    // bind them.
    void listenTouches() { addScreenTouchListener(this); }
    bool onTouchBegan(engine::Touch*, engine::Event*) {
        touches.push_back("began");
        return true;
    }
    void onTouchMoved(engine::Touch*, engine::Event*) { touches.push_back("moved"); }
    void onTouchEnded(engine::Touch*, engine::Event*) { touches.push_back("ended"); }
};

class SceneVaneTest : public BaseSceneTest {
protected:
    void SetUp() override {
        BaseSceneTest::SetUp();
        CommonService::resetAdstirVideoFlags();
    }
    // The flags are reset last, so nothing that the scene teardown does to them reaches the next
    // test.
    void TearDown() override {
        BaseSceneTest::TearDown();
        GameManager::destroy();
        CommonService::resetAdstirVideoFlags();
    }
    // Builds a screen and runs it as the scene, without a transition.
    TestScreen* runScreen() {
        TestScreen* screen = create_func<TestScreen>::create();
        director()->replaceScene(screen);
        ticks(1);
        return screen;
    }
    static void send(const char* name) { dispatcher()->dispatchCustomEvent(name); }
};

TEST_F(SceneVaneTest, ScreenTouchListenerHandsEveryTouchToTheScreensHandlers) {
    TestScreen* screen = runScreen();
    ASSERT_NE(screen, nullptr);
    screen->listenTouches();
    touchBegan(engine::Vec2(100.f, 100.f));
    touchMoved(engine::Vec2(120.f, 100.f));
    touchEnded(engine::Vec2(120.f, 100.f));
    EXPECT_EQ(screen->touches, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(SceneVaneTest, SetUpPlacesTheScaledBaseNodeAndTheWrapNode) {
    TestScreen* screen = create_func<TestScreen>::create();
    ASSERT_NE(screen, nullptr);
    BaseNode* base = screen->getBaseNode();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getParent(), screen);
    EXPECT_FLOAT_EQ(base->getScale(), 640.f / 960.f);
    const engine::Rect r = base->getRect();
    EXPECT_FLOAT_EQ(r.origin.x, 0.f);
    EXPECT_FLOAT_EQ(r.size.width, 640.f);
    // At a scale of 2/3 a height of 1704 covers 1136 units on the stage. Floats near 1704 lie
    // about 0.00012 apart, so the tolerance allows for a few rounding steps.
    EXPECT_NEAR(r.size.height, 1704.f, 1e-3);
    EXPECT_NEAR(base->getContentSize().height, 1704.f, 1e-3);
    EXPECT_EQ(base->getAnchorPoint(), engine::Vec2(0, 0));
    ASSERT_NE(screen->getWrapNode(), nullptr);
    EXPECT_EQ(screen->getWrapNode()->getParent(), screen);
    EXPECT_FLOAT_EQ(screen->getWrapNode()->getScale(), 1.f);
    // Neither the loading node nor the common header is there after plain creation, so callers
    // must expect null.
    EXPECT_EQ(screen->getLoadingNode(), nullptr);
    EXPECT_EQ(screen->getCSCommonHeader(), nullptr);
}

TEST_F(SceneVaneTest, MoveLatchLetsOnlyTheFirstNonZeroMoveThrough) {
    struct Case {
        std::vector<long> calls;
        std::vector<long> reached;
        bool latched;
    };
    // A move to 0 passes without latching, but once the latch is set it is held back as well. With
    // 0, 5, 0 the first call passes, the 5 passes and latches, and the last 0 is dropped, which
    // leaves 0 and 5.
    const Case cases[] = {
        {{3, 2}, {3}, true},
        {{0, 0}, {0, 0}, false},
        {{0, 5, 0}, {0, 5}, true},
        // an id the screen does not accept still latches
        {{9, 2}, {9}, true},
    };
    for (const auto& c : cases) {
        // A new screen for each case starts with an open latch.
        TestScreen* screen = runScreen();
        for (long id : c.calls) screen->moveScene(id);
        EXPECT_EQ(screen->moves, c.reached);
        EXPECT_EQ(screen->isMoveLatched(), c.latched);
    }
}

TEST_F(SceneVaneTest, EnteringTheStageAgainOrCancellingFreesTheLatch) {
    TestScreen* screen = runScreen();
    screen->moveScene(9);
    screen->cancelMoveScene();
    screen->moveScene(2);
    EXPECT_EQ(screen->moves, (std::vector<long>{9, 2}));

    // Without this the screen could be destroyed when the empty scene takes its place. The latch
    // is still set by the move to 2, so entering again has to clear it.
    screen->retain();
    director()->replaceScene(engine::Scene::create());
    ticks(1);
    director()->replaceScene(screen);
    // Given up only after replaceScene has handed the screen back to the director.
    screen->release();
    ticks(1);
    EXPECT_FALSE(screen->isMoveLatched());
    screen->moveScene(3);
    EXPECT_EQ(screen->moves.back(), 3);
}

TEST_F(SceneVaneTest, BackgroundEventsStopAndRestartThePerFrameHook) {
    TestScreen* screen = runScreen();
    EXPECT_TRUE(screen->isScheduled(SceneVane::kInterSceneTaskKey));
    send(EVENT_CUSTOM_STOP_COMMON_SCHEDULER);
    EXPECT_FALSE(screen->isScheduled(SceneVane::kInterSceneTaskKey));
    send(EVENT_CUSTOM_START_COMMON_SCHEDULER);
    // The second start must not add a second schedule, or the single stop further down would leave
    // one running.
    send(EVENT_CUSTOM_START_COMMON_SCHEDULER);
    EXPECT_TRUE(screen->isScheduled(SceneVane::kInterSceneTaskKey));
    ticks(2);
    send(EVENT_CUSTOM_STOP_COMMON_SCHEDULER);
    // one schedule only: one stop removes it
    EXPECT_FALSE(screen->isScheduled(SceneVane::kInterSceneTaskKey));
}

TEST_F(SceneVaneTest, VideoEventsDriveTheHooksAndTheClassWideFlags) {
    TestScreen* screen = runScreen();
    // Set by hand so that the start event has something to clear.
    CommonService::setAdstirVideoInitialized(true);
    send("adstirVideoOnStart");
    EXPECT_FALSE(CommonService::getAdstirVideoInitialized());
    send("adstirVideoOnStartFailed");
    send("adstirVideoOnReward");
    EXPECT_TRUE(CommonService::getAdstirVideoRewarded());
    send("adstirVideoOnFinished");
    EXPECT_TRUE(CommonService::getAdstirVideoInitialized());
    // "flag off" next to the true value read above shows the order: the hook runs first and the
    // flag is set after it. A screen's reward hook therefore can't rely on the flag.
    EXPECT_EQ(screen->hooks, (std::vector<std::string>{"failedToStart", "rewarded, flag off", "finished"}));

    // these only write the log line
    CommonService::resetAdstirVideoFlags();
    engine::Log::instance().clear();
    for (const char* name : {"adstirVideoOnLoad", "adstirVideoOnFailed", "adstirVideoOnRewardCanceled"})
        send(name);
    EXPECT_TRUE(engine::Log::instance().contains("SceneVane::eventHandler > adstirVideoOnRewardCanceled"));
    EXPECT_EQ(screen->hooks.size(), 3u);
    EXPECT_FALSE(CommonService::getAdstirVideoInitialized());
    EXPECT_FALSE(CommonService::getAdstirVideoRewarded());
    // None of the three events calls a hook, yet the failed flag is on at the end, so they are not
    // without effect on the shared flags.
    EXPECT_TRUE(CommonService::getAdstirVideoFailed());
}

TEST_F(SceneVaneTest, LeavingScreenDropsItsListenersButNotTheIncomingOnes) {
    TestScreen* first = runScreen();
    // The next runScreen drops the director's hold on this screen, whose lists are read
    // afterwards.
    first->retain();
    TestScreen* second = runScreen();
    send("adstirVideoOnStartFailed");
    EXPECT_TRUE(first->hooks.empty());
    EXPECT_EQ(second->hooks, std::vector<std::string>{"failedToStart"});
    EXPECT_FALSE(first->isScheduled(SceneVane::kInterSceneTaskKey));
    EXPECT_TRUE(second->isScheduled(SceneVane::kInterSceneTaskKey));
    first->release();
}

TEST_F(SceneVaneTest, EventsDuringATransitionReachNoScreen) {
    TestScreen* first = runScreen();
    first->retain();
    TestScreen* second = create_func<TestScreen>::create();
    director()->replaceScene(engine::TransitionScene::create(0.5f, second));
    ticks(1);
    send("adstirVideoOnStartFailed");
    // Sent while neither screen listens, so it must not keep the incoming screen from starting its
    // hook later.
    send(EVENT_CUSTOM_STOP_COMMON_SCHEDULER);
    EXPECT_TRUE(first->hooks.empty());
    EXPECT_TRUE(second->hooks.empty());
    // the incoming screen starts its hook only once the transition has finished
    EXPECT_FALSE(second->isScheduled(SceneVane::kInterSceneTaskKey));
    // At 1/60 s a tick, 31 ticks are about 0.517 s, just over the 0.5 s of the transition.
    ticks(31);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(second->isScheduled(SceneVane::kInterSceneTaskKey));
    send("adstirVideoOnStartFailed");
    EXPECT_EQ(second->hooks.size(), 1u);
    first->release();
}

TEST_F(SceneVaneTest, EnteredScreenDropsTexturesNothingUses) {
    auto* cache = engine::TextureCache::getInstance();
    cache->removeAllTextures();
    auto picture = [](const std::string& key) {
        engine::Image* image = engine::Image::create();
        // 4 by 4 pixels with 4 bytes each, so 64 bytes.
        image->initWithRawData(std::vector<unsigned char>(4 * 4 * 4, 0xFF), 4, 4);
        return engine::TextureCache::getInstance()->addImage(image, key);
    };
    picture("unused");
    TestScreen* screen = create_func<TestScreen>::create();
    // The sprite must hold its texture before the screen enters, because entering is when unused
    // textures are dropped. "unused" is held by the cache alone and goes.
    screen->addChild(engine::Sprite::createWithTexture(picture("shown")));
    director()->replaceScene(screen);
    ticks(1);
    EXPECT_EQ(cache->getTextureForKey("unused"), nullptr);
    EXPECT_NE(cache->getTextureForKey("shown"), nullptr);
    cache->removeAllTextures();
}

}  // namespace

// A rewarded video end to end: the Java stand-in answers from its own thread, the entry point
// hands the code to the main thread, the launch's relay turns it into an event, and the
// running screen's hooks and the class-wide video flags follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/SceneVane.h"
#include "Base/create_func.h"
#include "Manager/GameManager.h"
#include "Native/AdNativeBridge.h"
#include "Native/NativeTestSupport.h"
#include "Service/CommonService.h"
#include "engine/files/FileUtils.h"
#include "engine/jni/TestJvm.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "support/TempDir.h"

namespace {

// Checks that the result of a video reaches both the running screen and the static flags of
// CommonService. The fixture installs the relay with setAdCB and runs a VideoScreen, whose hooks
// append a word to a list. A test then calls the bridge, uses deliver() to bring the answer across
// the threads, and compares the list and the flags. The flags and callbacks outlive a test, so
// they are reset around it.
class VideoScreen : public SceneVane {
public:
    std::vector<std::string> hooks;
    void onMoveScene(long) override {}
    void onVideoAdFailedToStart() override { hooks.push_back("failedToStart"); }
    void onVideoAdRewarded() override { hooks.push_back("rewarded"); }
    void onVideoAdFinished() override {
        SceneVane::onVideoAdFinished();
        hooks.push_back("finished");
    }
};

class VideoAdRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(nativetest::startJavaSide());
        ASSERT_TRUE(dir_.ok());
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        auto* d = engine::Director::getInstance();
        d->reset();
        auto* view = engine::GLView::create("relay-test");
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        d->setOpenGLView(view);
        CommonService::resetAdstirVideoFlags();
        CommonService::setAdCB();
        // Created after the view is set, so the screen is built against the 640 x 1136 design
        // size.
        screen_ = create_func<VideoScreen>::create();
        d->runWithScene(screen_);
        d->step(0.f);
    }
    void TearDown() override {
        // Waits for the Java thread first, so that no late answer arrives while the director and
        // the callbacks are being taken down.
        testjvm::awaitIdle();
        engine::Director::getInstance()->reset();
        NativeExt::AdNativeBridge::clearCallbacks();
        GameManager::destroy();
        CommonService::resetAdstirVideoFlags();
        engine::FileUtils::getInstance()->reset();
    }
    // The wait must come before the tick: a tick taken earlier would find nothing queued. A failed
    // ASSERT returns from this helper only, so the calling test still goes on to its own checks.
    static void deliver() {
        ASSERT_TRUE(testjvm::awaitIdle());
        // the entry point queued the code; the relay dispatches within that tick
        engine::Director::getInstance()->step(1.f / 30.f);
    }

    testsupport::TempDir dir_{"gorble-relay"};
    VideoScreen* screen_ = nullptr;
};

TEST_F(VideoAdRelayTest, LoadThenShowRewardsThroughTheScreenHooks) {
    // This flag is already true before any load, so a test of failure cannot rest on it alone; the
    // hooks tell the cases apart.
    EXPECT_TRUE(CommonService::getAdstirVideoFailed());
    NativeExt::AdNativeBridge::loadAdstirVideo(0.f);
    deliver();
    EXPECT_TRUE(CommonService::getAdstirVideoInitialized());
    EXPECT_FALSE(CommonService::getAdstirVideoFailed());

    NativeExt::AdNativeBridge::showAdstirVideo();
    deliver();
    EXPECT_EQ(screen_->hooks, (std::vector<std::string>{"rewarded", "finished"}));
    EXPECT_TRUE(CommonService::getAdstirVideoRewarded());
    EXPECT_TRUE(CommonService::getAdstirVideoInitialized());
}

TEST_F(VideoAdRelayTest, AShowWithoutALoadedVideoFailsToStart) {
    NativeExt::AdNativeBridge::showAdstirVideo();
    deliver();
    EXPECT_EQ(screen_->hooks, std::vector<std::string>{"failedToStart"});
    EXPECT_TRUE(CommonService::getAdstirVideoFailed());
    EXPECT_FALSE(CommonService::getAdstirVideoRewarded());
}

}  // namespace

// LeakSanitizer looks this function up by its plain C name, hence the extern "C" and the place
// outside the unnamed namespace. Each "leak:" line ignores leaks whose call stack matches that
// library, here those of the Java runtime.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

// The bridges against an older Java side that lacks most methods: nothing is called, getters
// give their empty results, and a callback stored by the call stays in its slot unrun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Native/AWSNativeBridge.h"
#include "Native/AdNativeBridge.h"
#include "Native/CommonNativeBridge.h"
#include "Native/LobiNativeBridge.h"
#include "Native/NativeEntryPoints.h"
#include "Native/NotificationNativeBridge.h"
#include "Native/SensorNativeBridge.h"
#include "Native/ShareNativeBridge.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmHost.h"
#include "engine/scene/Director.h"

using namespace NativeExt;
using engine::jni::JniHelper;

namespace {

constexpr const char* kActivity = "jp/vemm/gorble/AppActivity";

class NativeBridgesMissingTest : public ::testing::Test {
protected:
    // A process can create only one Java VM, so it starts once for the whole suite, with the
    // reduced activity on its class path.
    static void SetUpTestSuite() {
        engine::jni::JvmOptions options;
        options.appClassPath = {REDUCED_ACTIVITY_JAR};
        // With -Xcheck:jni the VM checks the JNI calls themselves, such as one made while the
        // exception of a failed lookup is still pending.
        options.options = {"-Xmx64m", "-Xcheck:jni"};
        ASSERT_TRUE(engine::jni::JvmHost::start(options)) << engine::jni::JvmHost::lastError();
    }
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override {
        // The callbacks capture locals of the test by reference, so none may stay in a static slot
        // once the test has returned.
        LobiNativeBridge::clearCallbacks();
        CommonNativeBridge::clearCallbacks();
    }
    static std::vector<std::string> recorded() {
        return JniHelper::callStaticStringArrayMethod(kActivity, "recordedCalls", "()[Ljava/lang/String;");
    }
};

TEST_F(NativeBridgesMissingTest, MissingMethodsCallNothingAndGiveEmptyResults) {
    // the class itself is there
    EXPECT_EQ(CommonNativeBridge::getAppVersion(), "0.9.0");

    EXPECT_FLOAT_EQ(SensorNativeBridge::getAccelerometerParameter(), 0.f);
    EXPECT_FALSE(CommonNativeBridge::isInstalledApp("jp.vemm.other"));
    EXPECT_EQ(CommonNativeBridge::getUserAgent(), "");
    EXPECT_EQ(CommonNativeBridge::getDeviceModel(), "");
    AdNativeBridge::loadAdstirVideo(0.f);
    NotificationNativeBridge::cancelAll();
    ShareNativeBridge::shareTwitterRun("t", "/p");
    // a method of that name but another signature is not called
    LobiNativeBridge::sendRanking("b", 5, nullptr);

    // The one entry comes from getAppVersion at the top, so none of the later calls reached Java.
    EXPECT_EQ(recorded(), std::vector<std::string>{"getVerString"});
    EXPECT_EQ(engine::MainThreadQueue::instance().pendingCount(), 0u);
}

TEST_F(NativeBridgesMissingTest, CallbackStoredBeforeAMissingCallStaysInItsSlot) {
    int sent = 0, list = 0, review = 0, box = 0;
    LobiNativeBridge::sendRanking("b", 5, [&](std::string) { ++sent; });
    LobiNativeBridge::getRankingList([&](std::string) { ++list; });
    CommonNativeBridge::showReview([&](int) { ++review; }, "1", "2", "3", "4", "5");
    CommonNativeBridge::showMsgBox("m", [&] { ++box; });
    // Several ticks give a wrongly queued callback the chance to run before the counters are
    // checked.
    for (int i = 0; i < 5; ++i) engine::Director::getInstance()->step(1.f / 30.f);
    EXPECT_EQ(sent + list + review + box, 0);

    // the callbacks are still there: a delivery would run them
    LobiNativeBridge::cbSendRanking("{}");
    LobiNativeBridge::cbGetRankingList("{}");
    CommonNativeBridge::cbReview(1);
    CommonNativeBridge::cbShowMsgBox();
    // The deliveries above were called directly on this thread, so the counters have already moved
    // without another tick.
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(list, 1);
    EXPECT_EQ(review, 1);
    EXPECT_EQ(box, 1);
}

TEST_F(NativeBridgesMissingTest, NativeCallbacksCannotBeBoundWhereTheActivityDeclaresNone) {
    // Binding needs matching native declarations in the loaded class. Here false is the expected
    // answer, while nativetest::startJavaSide treats it as a failure.
    EXPECT_FALSE(registerNativeCallbacks());
}

}  // namespace

// LeakSanitizer looks this function up by its plain C name. It stays outside the namespace and
// leaves leaks in other modules reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

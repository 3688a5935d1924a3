#include <gtest/gtest.h>

#include "engine/jni/CallbackSink.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"

namespace {

using engine::jni::JniHelper;

// Its own process, with a native library that cannot be loaded, and the stand-in's callback
// thread does not come back after shutdown.
constexpr const char* kMissingLib = "/nonexistent/libgorble-missing.so";

TEST(JavaStandinOwnProcess, MissingNativeLibraryLeavesTheClassUsable) {
    ASSERT_TRUE(testjvm::start(kMissingLib));
    testjvm::reset();
    EXPECT_NE(
        JniHelper::callStaticStringMethod(testjvm::kActivity, "nativeLibraryError", "()Ljava/lang/String;")
            .find("UnsatisfiedLinkError"),
        std::string::npos);
    EXPECT_EQ(JniHelper::callStaticStringMethod(testjvm::kActivity, "getBundleId", "()Ljava/lang/String;"),
              "jp.vemm.gorble");
}

TEST(JavaStandinOwnProcess, ShutdownRunsQueuedCallbacksAndDropsLaterOnes) {
    // The VM is set up once per process, so this may return the earlier test's result. Both pass
    // the same path, so either order gives the same setup.
    ASSERT_TRUE(testjvm::start(kMissingLib));
    auto& sink = testjvm::CallbackSink::instance();
    ASSERT_TRUE(sink.install());
    testjvm::reset();
    sink.clear();
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(testjvm::kActivity, "loadAdstirVideo", "()V"));
    // No awaitIdle comes before this: the callback may still be queued, and the count of 1 must
    // hold once shutdown returns.
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(testjvm::kActivity, "shutdown", "(J)Z", 5000L));
    EXPECT_EQ(sink.nativeCalls(), 1u);

    EXPECT_TRUE(JniHelper::callStaticVoidMethod(testjvm::kActivity, "showAdstirVideo", "()V"));
    EXPECT_TRUE(testjvm::awaitIdle(1000));
    EXPECT_EQ(sink.nativeCalls(), 1u);
    EXPECT_EQ(testjvm::lastCall("showAdstirVideo"), "showAdstirVideo") << "the call itself is still recorded";
}

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

#include <gtest/gtest.h>

#include "engine/jni/CallbackSink.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"

namespace {

using engine::jni::JniHelper;

// Its own process: the stand-in's callback thread does not come back after shutdown.
TEST(JavaStandinShutdown, QueuedCallbacksStillRunAndLaterOnesAreDropped) {
    ASSERT_TRUE(testjvm::start());
    auto& sink = testjvm::CallbackSink::instance();
    ASSERT_TRUE(sink.install());
    testjvm::reset();
    sink.clear();
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(testjvm::kActivity, "loadAdstirVideo", "()V"));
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

/*
 * Calls JniHelper in a process where no VM has been started and expects each result to be null,
 * false, zero or an empty string. The same checks run on the main thread and then on a second one,
 * because a JNIEnv belongs to a single thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmHost.h"

namespace {

using engine::jni::JniHelper;

// A process that never started a VM (headless runs without Java): calls are no-ops.
TEST(JniHelperWithoutVm, EveryCallIsANoOpWithTheEmptyResult) {
    // Guards the premise: with a VM up, the expectations below would no longer describe this case.
    ASSERT_FALSE(engine::jni::JvmHost::isRunning());
    const char* cls = "jp/vemm/gorble/AppActivity";
    auto check = [cls] {
        EXPECT_EQ(JniHelper::getEnv(), nullptr);
        EXPECT_EQ(JniHelper::findClass(cls), nullptr);
        engine::jni::JniMethodInfo info;
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, cls, "getVerString", "()Ljava/lang/String;"));
        EXPECT_FALSE(JniHelper::callStaticVoidMethod(cls, "showMsg", "(Ljava/lang/String;)V", "x"));
        EXPECT_FALSE(JniHelper::callStaticBooleanMethod(cls, "isInstalledApp", "(Ljava/lang/String;)Z", "x"));
        EXPECT_EQ(JniHelper::callStaticDoubleMethod(cls, "getAccelerometerParameter", "()D"), 0.0);
        EXPECT_EQ(JniHelper::callStaticStringMethod(cls, "getVerString", "()Ljava/lang/String;"), "");
        EXPECT_EQ(JniHelper::newJavaString("x"), nullptr);
        EXPECT_EQ(JniHelper::toUtf8(nullptr), "");
        EXPECT_FALSE(JniHelper::registerNatives(cls, nullptr, 0));
    };
    check();
    // The join keeps the second round of expectations inside this test.
    std::thread(check).join();
}

}  // namespace

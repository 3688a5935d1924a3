/*
 * Checks the life of the one Java VM in the process and of the threads that use it. A second start
 * must succeed but change nothing, the start options must arrive as system properties, and the
 * native library must be loaded. Threads are attached by their first getEnv() and detached when
 * they end. Each test calls testjvm::start() itself, so the tests work in any order and singly.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmHost.h"
#include "engine/jni/TestJvm.h"

namespace {

using engine::jni::JniHelper;
using engine::jni::JvmHost;

TEST(JvmHost, StartsOneVmAndKeepsItOnLaterStarts) {
    ASSERT_TRUE(testjvm::start(GORBLE_JNI_PROBE_LIB)) << JvmHost::lastError();
    EXPECT_TRUE(JvmHost::isRunning());
    EXPECT_TRUE(JvmHost::lastError().empty());
    JavaVM* vm = JvmHost::javaVM();
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(JniHelper::getJavaVM(), vm);
    EXPECT_TRUE(JniHelper::hasAppClassLoader());

    // A start with different options returns true while the VM is running, but the options are
    // dropped, so whatever the VM needs must be given to the first start.
    engine::jni::JvmOptions other;
    other.properties = {{"gorble.unused", "1"}};
    EXPECT_TRUE(JvmHost::start(other));
    EXPECT_EQ(JvmHost::javaVM(), vm);
    JavaVM* vms[2] = {};
    jsize count = 0;
    // Asks JNI itself instead of JvmHost, so a second VM that JvmHost did not know of would be
    // counted too.
    ASSERT_EQ(JNI_GetCreatedJavaVMs(vms, 2, &count), JNI_OK);
    EXPECT_EQ(count, 1);
    // the later options never reached the VM
    EXPECT_EQ(JniHelper::callStaticStringMethod("java/lang/System", "getProperty",
                                                "(Ljava/lang/String;)Ljava/lang/String;", "gorble.unused"),
              "");
}

TEST(JvmHost, PassesSystemPropertiesAndLoadsTheNativeLibrary) {
    ASSERT_TRUE(testjvm::start(GORBLE_JNI_PROBE_LIB));
    const char* sig = "(Ljava/lang/String;)Ljava/lang/String;";
    EXPECT_EQ(
        JniHelper::callStaticStringMethod("java/lang/System", "getProperty", sig, GORBLE_JAVA_PROP_STORE_DIR),
        testjvm::storeDir());
    EXPECT_EQ(JniHelper::callStaticStringMethod("java/lang/System", "getProperty", sig,
                                                GORBLE_JAVA_PROP_NATIVE_LIB),
              GORBLE_JNI_PROBE_LIB);
    // An empty text alone could also come from a failed call; together with the property check
    // above it shows that the path arrived and loading it left no error.
    EXPECT_EQ(
        JniHelper::callStaticStringMethod(testjvm::kActivity, "nativeLibraryError", "()Ljava/lang/String;"),
        "");
}

TEST(JvmHost, ThreadsAttachOnFirstUseAndDetachWhenTheyEnd) {
    ASSERT_TRUE(testjvm::start(GORBLE_JNI_PROBE_LIB));
    JavaVM* vm = JvmHost::javaVM();
    jobject javaThread = nullptr;
    bool detachedBefore = false;
    bool sameEnvTwice = false;
    std::thread worker([&] {
        JNIEnv* probe = nullptr;
        // GetEnv only looks and does not attach, so it can show that the thread was unknown to the
        // VM before getEnv().
        detachedBefore = vm->GetEnv(reinterpret_cast<void**>(&probe), JNI_VERSION_1_6) == JNI_EDETACHED;
        JNIEnv* env = JniHelper::getEnv();
        if (!env) return;
        sameEnvTwice = JniHelper::getEnv() == env;
        jclass threadClass = env->FindClass("java/lang/Thread");
        jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
        jobject self = env->CallStaticObjectMethod(threadClass, current);
        if (env->ExceptionCheck()) return;
        // A local reference ends when its thread detaches and is not valid on other threads. The
        // global one lets the main thread ask about the worker later and has to be deleted by
        // hand.
        javaThread = env->NewGlobalRef(self);
        env->DeleteLocalRef(self);
        env->DeleteLocalRef(threadClass);
    });
    // After the join the worker's exit steps are over, so the detach has already happened.
    worker.join();
    EXPECT_TRUE(detachedBefore);
    EXPECT_TRUE(sameEnvTwice);
    ASSERT_NE(javaThread, nullptr);
    JNIEnv* env = JniHelper::getEnv();
    jclass threadClass = env->FindClass("java/lang/Thread");
    jmethodID isAlive = env->GetMethodID(threadClass, "isAlive", "()Z");
    // Java counts an attached native thread as alive until it detaches, so false here proves the
    // detach.
    EXPECT_FALSE(env->CallBooleanMethod(javaThread, isAlive)) << "the ended thread is still attached";
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(threadClass);
    env->DeleteGlobalRef(javaThread);
}

}  // namespace

// The VM keeps what it allocates until the process ends; leak checking (sanitizer builds)
// would report all of it.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its exact C name and skips leaks whose call stack
    // passes through one of the listed libraries. Leaks in the engine's own code are still
    // reported unless one of these libraries is on the stack.
    return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

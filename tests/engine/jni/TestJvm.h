#pragma once

// The one embedded VM of a test process, started on first use with the Java stand-in's jar on
// an app class loader of its own (as on a device, where the system loader cannot see the app's
// classes). Never stopped: a VM cannot be made again in the same process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gorble/JavaStandin.h>

#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmHost.h"
#include "support/TempDir.h"

namespace testjvm {

inline constexpr const char* kActivity = GORBLE_JAVA_ACTIVITY_CLASS;

// Folder the stand-in stores uploads in; made once per process, removed at exit.
inline const std::string& storeDir() {
    static const testsupport::TempDir dir("gorble-jni-store");
    static const std::string path = dir.ok() ? dir.path().substr(0, dir.path().size() - 1) : std::string();
    return path;
}

// Starts the VM once. nativeLib: the library the stand-in loads with System.load (may be empty).
inline bool start(const std::string& nativeLib = {}) {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [&] {
        engine::jni::JvmOptions options;
        options.appClassPath = {GORBLE_JAVA_STANDIN_JAR};
        options.properties = {{GORBLE_JAVA_PROP_STORE_DIR, storeDir()},
                              {GORBLE_JAVA_PROP_CALLBACK_DELAY_MS, "20"}};
        if (!nativeLib.empty()) options.properties.emplace_back(GORBLE_JAVA_PROP_NATIVE_LIB, nativeLib);
        // -Xcheck:jni: the VM checks every JNI call (pending exceptions, bad references)
        options.options = {"-Xmx128m", "-Xcheck:jni"};
        ok = engine::jni::JvmHost::start(options);
    });
    return ok;
}

// Back to the stand-in's start state (records, failures, answers).
inline void reset() {
    engine::jni::JniHelper::callStaticVoidMethod(kActivity, "resetAll", "()V");
    engine::jni::JniHelper::callStaticVoidMethod(kActivity, "setStoreDir", "(Ljava/lang/String;)V",
                                                 storeDir());
}

inline std::vector<std::string> recorded() {
    return engine::jni::JniHelper::callStaticStringArrayMethod(kActivity, "recordedCalls",
                                                               "()[Ljava/lang/String;");
}

inline std::string lastCall(const std::string& method) {
    return engine::jni::JniHelper::callStaticStringMethod(kActivity, "lastCall",
                                                          "(Ljava/lang/String;)Ljava/lang/String;", method);
}

// Bounded wait for the stand-in's callback thread to finish what it was given.
inline bool awaitIdle(long ms = 5000) {
    return engine::jni::JniHelper::callStaticBooleanMethod(kActivity, "awaitIdle", "(J)Z", ms);
}

inline void setFailMode(const std::string& method, int mode) {
    engine::jni::JniHelper::callStaticVoidMethod(kActivity, "setFailMode", "(Ljava/lang/String;I)V", method,
                                                 mode);
}

inline constexpr int kModeNormal = 0;
inline constexpr int kModeFail = 1;
inline constexpr int kModeThrow = 2;

}  // namespace testjvm

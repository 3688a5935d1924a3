#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Native/NativeEntryPoints.h"
#include "engine/jni/TestJvm.h"

namespace nativetest {

// The Java stand-in running in the embedded VM with the activity's natives bound (once per
// process) and its recorded calls and settings cleared.
inline ::testing::AssertionResult startJavaSide() {
    if (!testjvm::start()) return ::testing::AssertionFailure() << "the embedded VM did not start";
    static const bool bound = NativeExt::registerNativeCallbacks();
    if (!bound) return ::testing::AssertionFailure() << "the activity's natives were not bound";
    testjvm::reset();
    return ::testing::AssertionSuccess();
}

// The notification calls the Java side recorded (set-up and subscription), oldest first.
inline std::vector<std::string> notificationCalls() {
    std::vector<std::string> out;
    for (const std::string& call : testjvm::recorded())
        if (call.rfind("onInitNotification", 0) == 0 || call.rfind("onSetSubscription", 0) == 0)
            out.push_back(call);
    return out;
}

}  // namespace nativetest

#pragma once

#include <gtest/gtest.h>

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

}  // namespace nativetest

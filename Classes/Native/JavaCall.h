#pragma once

// The bridges' one way into the Java activity: each call names its entry of the signature
// table, so a method name or signature is written in one place only. A missing class or
// method calls nothing and gives the empty result (false, 0, "").

#include <string>

#include "Native/BridgeSignatures.h"
#include "engine/jni/JniHelper.h"

namespace NativeExt::detail {

template <typename... Args>
void callVoid(const JavaMethodSignature& m, const Args&... args) {
    engine::jni::JniHelper::callStaticVoidMethod(kAppActivityClass, m.name, m.signature, args...);
}

template <typename... Args>
bool callBool(const JavaMethodSignature& m, const Args&... args) {
    return engine::jni::JniHelper::callStaticBooleanMethod(kAppActivityClass, m.name, m.signature, args...);
}

template <typename... Args>
double callDouble(const JavaMethodSignature& m, const Args&... args) {
    return engine::jni::JniHelper::callStaticDoubleMethod(kAppActivityClass, m.name, m.signature, args...);
}

// A null Java string gives "".
template <typename... Args>
std::string callString(const JavaMethodSignature& m, const Args&... args) {
    return engine::jni::JniHelper::callStaticStringMethod(kAppActivityClass, m.name, m.signature, args...);
}

// Runs a kept slot's callback from a copy, so the callback may replace or clear its own slot.
template <typename Slot, typename... Args>
void runKept(const Slot& slot, Args&&... args) {
    if (!slot) return;
    Slot copy = slot;
    copy(std::forward<Args>(args)...);
}

// Runs a one-shot slot's callback once. The slot is emptied before the call, so a callback
// that makes a new request of the same kind keeps the new callback it stored.
template <typename Slot, typename... Args>
void runOnce(Slot& slot, Args&&... args) {
    if (!slot) return;
    Slot taken = std::move(slot);
    slot = nullptr;
    taken(std::forward<Args>(args)...);
}

}  // namespace NativeExt::detail

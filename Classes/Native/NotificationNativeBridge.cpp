/*
 * Forwards local notification requests to the Java activity and keeps no state of its own.
 */
#include "Native/NotificationNativeBridge.h"

#include "Native/JavaCall.h"

namespace NativeExt {

void NotificationNativeBridge::initNotification() {
    detail::callVoid(JavaMethod::kOnInitNotification);
}

void NotificationNativeBridge::registerNotificationOnce(float delaySeconds, const char* text, int id) {
    // A null text is sent as "", so the string argument is a real pointer in both cases.
    detail::callVoid(JavaMethod::kOnRegisterNotificationOnce, delaySeconds, text ? text : "", id);
}

void NotificationNativeBridge::cancelAll() {
    detail::callVoid(JavaMethod::kOnCancelAll, kCancelAllKind);
}

void NotificationNativeBridge::setSubscription(bool on) {
    detail::callVoid(JavaMethod::kOnSetSubscription, on);
}

}  // namespace NativeExt

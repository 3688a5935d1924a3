#pragma once

namespace NativeExt {

// Local notifications on the Java side.
class NotificationNativeBridge {
public:
    NotificationNativeBridge() = delete;

    static void initNotification();
    // delaySeconds from now; id 1 or 2 as the common service uses them.
    static void registerNotificationOnce(float delaySeconds, const char* text, int id);
    static void cancelAll();
    static void setSubscription(bool on);
    // Nothing to do on this platform.
    static void showPushPermissionAlert() {}

    // What cancelAll passes to the Java side.
    static constexpr int kCancelAllKind = 4;
};

}  // namespace NativeExt

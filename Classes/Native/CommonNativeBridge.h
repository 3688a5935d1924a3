#pragma once

#include <functional>
#include <string>

#include "Native/NativeCallbacks.h"

namespace NativeExt {

// Installed apps, analytics, message box, review dialog and device information.
class CommonNativeBridge {
public:
    CommonNativeBridge() = delete;

    // False when the Java side cannot answer.
    static bool isInstalledApp(const char* package);
    static void trackInAppActivity(const char* event, const char* screen);
    static void sendScreen(const char* screen);
    // The value is not passed on.
    static void sendEvent(const char* category, const char* action, const char* label, int value);
    // The done callback is stored (one-shot) and only cbShowMsgBox runs it; no Java callback does.
    static void showMsgBox(const char* message, std::function<void()> done);
    static void cbShowMsgBox();
    // The answer callback is kept; a null fifth text passes "".
    static void showReview(NativeCodeCallback answer, const char* t1, const char* t2, const char* t3,
                           const char* t4, const char* t5);
    static void cbReview(int answer);

    // "" when the Java side cannot answer or answers null.
    static std::string getAppVersion();
    static std::string getUserAgent();
    static std::string getBundleId();
    static std::string getOSVersion();
    static std::string getDeviceModel();
    static std::string getUserIdentifiers();

    static void showIndicator(std::string text);
    static void hideIndicator();
    static void trackNewUserFunnel(const char* a, const char* b);

    // Empties every callback slot of this bridge (host shutdown, test isolation).
    static void clearCallbacks();

private:
    static NativeCodeCallback _func;
    static std::function<void()> _showMsgBoxCB;
};

}  // namespace NativeExt

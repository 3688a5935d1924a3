#pragma once

#include "Native/NativeCallbacks.h"

namespace NativeExt {

// Rewarded videos and interstitials on the Java side. Video outcomes come back as codes
// 100..106 through cbAd, on the main thread.
class AdNativeBridge {
public:
    AdNativeBridge() = delete;

    // Nothing to do on this platform.
    static void initAdstirVideo() {}
    static void registerAdMobBanner() {}
    static void registerAdMobInterstitial() {}

    // The float is not passed on; the outcome arrives as 100 (loaded) or 101 (failed).
    static void loadAdstirVideo(float unused = 0.f);
    // The outcome arrives as codes 102..106.
    static void showAdstirVideo();
    // 0 food end, 1 launch, 2 scene transition.
    static void showAdMobInterstitial(int placement);

    // Kept for every later code; installed once at launch.
    static void setAdCallBack(NativeCodeCallback callback);
    // Receiver, main thread: runs the kept callback; dropped while none is installed.
    static void cbAd(int code);

    static bool hasAdCallBack() { return static_cast<bool>(_adCB); }

    // Empties every callback slot of this bridge (host shutdown, test isolation).
    static void clearCallbacks();

private:
    static NativeCodeCallback _adCB;
};

}  // namespace NativeExt

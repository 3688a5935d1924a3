/*
 * Forwards ad requests to Java and returns nothing to the caller. Outcome codes go to one shared
 * callback slot, so the installed callback has to tell from the code alone what has happened.
 */
#include "Native/AdNativeBridge.h"

#include "Native/JavaCall.h"

namespace NativeExt {

NativeCodeCallback AdNativeBridge::_adCB;

void AdNativeBridge::loadAdstirVideo(float) {
    detail::callVoid(JavaMethod::kLoadAdstirVideo);
}

void AdNativeBridge::showAdstirVideo() {
    detail::callVoid(JavaMethod::kShowAdstirVideo);
}

void AdNativeBridge::showAdMobInterstitial(int placement) {
    detail::callVoid(JavaMethod::kShowAdMobInterstitial, placement);
}

void AdNativeBridge::setAdCallBack(NativeCodeCallback callback) {
    _adCB = std::move(callback);
}

void AdNativeBridge::cbAd(int code) {
    detail::runKept(_adCB, code);
}

void AdNativeBridge::clearCallbacks() {
    _adCB = nullptr;
}

}  // namespace NativeExt

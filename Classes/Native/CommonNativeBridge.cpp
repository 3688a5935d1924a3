/*
 * Gives the game its general Java services: messages, the review dialog, tracking, the busy
 * indicator and facts about the app and device. Requests go out through the constants of
 * JavaMethod, and C strings pass through orEmpty first. The message box and the review dialog
 * answer later through static callback slots, one for each kind, so a newer request replaces the
 * callback of one still waiting.
 */
#include "Native/CommonNativeBridge.h"

#include "Native/JavaCall.h"

namespace NativeExt {

NativeCodeCallback CommonNativeBridge::_func;
std::function<void()> CommonNativeBridge::_showMsgBoxCB;

namespace {
// A null text would reach Java as null; the Java side expects texts.
const char* orEmpty(const char* s) {
    return s ? s : "";
}
}  // namespace

bool CommonNativeBridge::isInstalledApp(const char* package) {
    return detail::callBool(JavaMethod::kIsInstalledApp, orEmpty(package));
}

void CommonNativeBridge::trackInAppActivity(const char* event, const char* screen) {
    detail::callVoid(JavaMethod::kTrackInAppActivity, orEmpty(event), orEmpty(screen));
}

void CommonNativeBridge::sendScreen(const char* screen) {
    detail::callVoid(JavaMethod::kSendScreen, orEmpty(screen));
}

// The int has no place in the descriptor of kSendEvent and is not passed on.
void CommonNativeBridge::sendEvent(const char* category, const char* action, const char* label, int) {
    detail::callVoid(JavaMethod::kSendEvent, orEmpty(category), orEmpty(action), orEmpty(label));
}

void CommonNativeBridge::showMsgBox(const char* message, std::function<void()> done) {
    // Stored before Java is called, so an answer that comes at once finds the new callback and not
    // the previous one.
    _showMsgBoxCB = std::move(done);
    detail::callVoid(JavaMethod::kShowMsg, orEmpty(message));
}

void CommonNativeBridge::cbShowMsgBox() {
    detail::runOnce(_showMsgBoxCB);
}

void CommonNativeBridge::showReview(NativeCodeCallback answer, const char* t1, const char* t2, const char* t3,
                                    const char* t4, const char* t5) {
    // Same order as in showMsgBox: first the slot, then the call.
    _func = std::move(answer);
    detail::callVoid(JavaMethod::kShowMsgReview, orEmpty(t1), orEmpty(t2), orEmpty(t3), orEmpty(t4),
                     orEmpty(t5));
}

void CommonNativeBridge::cbReview(int answer) {
    detail::runKept(_func, answer);
}

std::string CommonNativeBridge::getAppVersion() {
    return detail::callString(JavaMethod::kGetVerString);
}
std::string CommonNativeBridge::getUserAgent() {
    return detail::callString(JavaMethod::kGetUserAgent);
}
std::string CommonNativeBridge::getBundleId() {
    return detail::callString(JavaMethod::kGetBundleId);
}
std::string CommonNativeBridge::getOSVersion() {
    return detail::callString(JavaMethod::kGetOSVersion);
}
std::string CommonNativeBridge::getDeviceModel() {
    return detail::callString(JavaMethod::kGetDeviceModel);
}
std::string CommonNativeBridge::getUserIdentifiers() {
    return detail::callString(JavaMethod::kGetUserIdentifiers);
}

// A std::string is never null, so orEmpty is not needed here.
void CommonNativeBridge::showIndicator(std::string text) {
    detail::callVoid(JavaMethod::kOnShowIndicator, text);
}

void CommonNativeBridge::hideIndicator() {
    detail::callVoid(JavaMethod::kOnHideIndicator);
}

void CommonNativeBridge::trackNewUserFunnel(const char* a, const char* b) {
    detail::callVoid(JavaMethod::kTrackNewUserFunnel, orEmpty(a), orEmpty(b));
}

void CommonNativeBridge::clearCallbacks() {
    // Answers that arrive after this find an empty slot until a new request fills it.
    _func = nullptr;
    _showMsgBoxCB = nullptr;
}

}  // namespace NativeExt

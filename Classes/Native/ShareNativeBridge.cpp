/*
 * Passes share and save requests to the Java activity, with null texts sent as "". A caller that
 * wants to know when a share ends stores a callback with setCallFunc, and cbShare runs it once.
 * The single slot serves all targets, so a later setCallFunc replaces a callback still waiting.
 */
#include "Native/ShareNativeBridge.h"

#include "Native/JavaCall.h"

namespace NativeExt {

std::function<void()> ShareNativeBridge::_func;

namespace {
const char* orEmpty(const char* s) {
    return s ? s : "";
}
}  // namespace

void ShareNativeBridge::shareTwitterRun(const char* text, const char* imagePath) {
    detail::callVoid(JavaMethod::kOnShareTwitter, orEmpty(text), orEmpty(imagePath));
}

void ShareNativeBridge::shareFacebookRun(const char* text, const char* imagePath) {
    detail::callVoid(JavaMethod::kOnShareFacebook, orEmpty(text), orEmpty(imagePath));
}

void ShareNativeBridge::shareLineRun(const char* text, const char* imagePath) {
    detail::callVoid(JavaMethod::kOnShareLine, orEmpty(text), orEmpty(imagePath));
}

void ShareNativeBridge::saveImageToPhotos(const char* path) {
    detail::callVoid(JavaMethod::kOnSaveImageToPhotos, orEmpty(path));
}

void ShareNativeBridge::setCallFunc(std::function<void()> done) {
    _func = std::move(done);
}

void ShareNativeBridge::cbShare() {
    // The slot is already empty when the callback runs, so the callback may call setCallFunc for a
    // next share.
    detail::runOnce(_func);
}

void ShareNativeBridge::shareTwitter(const char* text, const char*,
                                     std::function<void(bool, const char*)> done) {
    if (done) done(true, orEmpty(text));
}

void ShareNativeBridge::shareFacebook(const char*, const char*, std::function<void(bool, const char*)> done) {
    // Answers with "" where the other two hand the caller's text back.
    if (done) done(true, "");
}

void ShareNativeBridge::shareLine(const char* text, const char*,
                                  std::function<void(bool, const char*)> done) {
    if (done) done(true, orEmpty(text));
}

void ShareNativeBridge::clearCallbacks() {
    _func = nullptr;
}

}  // namespace NativeExt

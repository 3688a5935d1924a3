/*
 * Receives the Java activity's callbacks and carries each one to its bridge on the main thread.
 * Numbers and texts are turned into C++ values while the Java call is still running, then travel
 * inside the queued lambda. registerNativeCallbacks ties the same functions to the method names
 * and signatures of the shared table.
 */
#include "Native/NativeEntryPoints.h"

#include <string>
#include <utility>

#include "Native/AWSNativeBridge.h"
#include "Native/AdNativeBridge.h"
#include "Native/BridgeSignatures.h"
#include "Native/CommonNativeBridge.h"
#include "Native/LobiNativeBridge.h"
#include "Native/ShareNativeBridge.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/jni/JniHelper.h"

namespace {

// The Lobi and share receivers read and empty static callback slots without a lock, so they have
// to run on the thread that fills the slots.
void toMainThread(std::function<void()> fn) {
    engine::MainThreadQueue::instance().post(std::move(fn));
}

// A null string arrives as "".
std::string copyText(JNIEnv* env, jstring text) {
    return engine::jni::JniHelper::toUtf8(env, text);
}

// The table entry binding the Java callback `m` to the entry point `fn`.
template <typename Fn>
JNINativeMethod nativeMethod(const NativeExt::JavaMethodSignature& m, Fn* fn) {
    // Some jni.h headers declare these fields as plain char*, hence the const_cast; the texts are
    // only read.
    return {const_cast<char*>(m.name), const_cast<char*>(m.signature), reinterpret_cast<void*>(fn)};
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbShare(JNIEnv*, jclass) {
    toMainThread([] { NativeExt::ShareNativeBridge::cbShare(); });
}

JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbReview(JNIEnv*, jclass, jint answer) {
    const int value = answer;
    toMainThread([value] { NativeExt::CommonNativeBridge::cbReview(value); });
}

JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbAd(JNIEnv*, jclass, jint code) {
    const int value = code;
    toMainThread([value] { NativeExt::AdNativeBridge::cbAd(value); });
}

JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbAws(JNIEnv*, jclass, jint result) {
    const int value = result;
    toMainThread([value] { NativeExt::AWSNativeBridge::cbAws(value); });
}

JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbSendRanking(JNIEnv* env, jclass, jstring json) {
    // The text is copied here and not inside the lambda: the JNIEnv belongs to the calling thread,
    // and the jstring is a local reference that ends when this function returns. The lambda is
    // mutable so that it can move its copy on.
    toMainThread([text = copyText(env, json)]() mutable {
        NativeExt::LobiNativeBridge::cbSendRanking(std::move(text));
    });
}

JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbGetRankingList(JNIEnv* env, jclass, jstring json) {
    toMainThread([text = copyText(env, json)]() mutable {
        NativeExt::LobiNativeBridge::cbGetRankingList(std::move(text));
    });
}

JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbGetRankingDetail(JNIEnv* env, jclass, jstring json) {
    toMainThread([text = copyText(env, json)]() mutable {
        NativeExt::LobiNativeBridge::cbGetRankingDetail(std::move(text));
    });
}

}  // extern "C"

namespace NativeExt {

bool registerNativeCallbacks() {
    using namespace JavaCallback;
    const JNINativeMethod methods[] = {
        nativeMethod(kCbShare, &Java_jp_vemm_gorble_AppActivity_cbShare),
        nativeMethod(kCbReview, &Java_jp_vemm_gorble_AppActivity_cbReview),
        nativeMethod(kCbAd, &Java_jp_vemm_gorble_AppActivity_cbAd),
        nativeMethod(kCbAws, &Java_jp_vemm_gorble_AppActivity_cbAws),
        nativeMethod(kCbSendRanking, &Java_jp_vemm_gorble_AppActivity_cbSendRanking),
        nativeMethod(kCbGetRankingList, &Java_jp_vemm_gorble_AppActivity_cbGetRankingList),
        nativeMethod(kCbGetRankingDetail, &Java_jp_vemm_gorble_AppActivity_cbGetRankingDetail),
    };
    // Compares counts only, so a new callback goes into this list and the table together; the
    // pairing of name and function in each row is kept by hand.
    static_assert(sizeof(methods) / sizeof(methods[0]) == kJavaCallbackCount, "every callback is bound");
    return engine::jni::JniHelper::registerNatives(kAppActivityClass, methods,
                                                   static_cast<int>(sizeof(methods) / sizeof(methods[0])));
}

}  // namespace NativeExt

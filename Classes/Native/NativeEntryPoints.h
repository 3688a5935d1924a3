#pragma once

#include <jni.h>

// The native methods of the Java activity. Each copies its argument, queues the bridge's
// receiver on the main thread and returns at once; it touches no game state itself. The Java
// side may call them from any thread.
extern "C" {
JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbShare(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbReview(JNIEnv* env, jclass cls, jint answer);
JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbAd(JNIEnv* env, jclass cls, jint code);
JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbAws(JNIEnv* env, jclass cls, jint result);
JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbSendRanking(JNIEnv* env, jclass cls, jstring json);
JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbGetRankingList(JNIEnv* env, jclass cls,
                                                                        jstring json);
JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbGetRankingDetail(JNIEnv* env, jclass cls,
                                                                          jstring json);
}

namespace NativeExt {

// Binds the seven entry points to the activity's native methods by the signature table. On a
// device the VM finds them by their exported names in the loaded library; a host that links
// the game into its own program calls this once the VM runs. False when the class or a method
// is missing (logged).
bool registerNativeCallbacks();

}  // namespace NativeExt

// A shared library the Java stand-in loads with System.load. The VM finds its entry point by
// the JNI name alone, as it finds the game library's.
#include <jni.h>

#include <atomic>

namespace {
std::atomic<int> g_reviews{0};
std::atomic<int> g_lastAnswer{-1};
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbReview(JNIEnv*, jclass, jint answer) {
    g_lastAnswer.store(answer);
    g_reviews.fetch_add(1);
}

JNIEXPORT int gorbleProbeReviewCount() {
    return g_reviews.load();
}
JNIEXPORT int gorbleProbeLastAnswer() {
    return g_lastAnswer.load();
}

}  // extern "C"

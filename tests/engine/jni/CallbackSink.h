/*
 * Follows a Java callback in two stages: its arrival is counted on the calling thread, and a
 * Delivery is stored when the main-thread queue runs the posted receiver. A test therefore calls
 * install(), waits for the count, lets the queue run and then reads delivered(). Waiting alone
 * does not fill the list. One mutex guards the count and the list, as the two stages can run on
 * different threads.
 */
#pragma once

// Native functions the tests bind to the stand-in's callbacks with RegisterNatives. Like the
// game's entry points, each copies its argument on the Java thread and posts the receiver to
// the main-thread queue; the receiver records what reached the main thread.

#include <jni.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"

namespace testjvm {

struct Delivery {
    std::string callback;
    int code = 0;
    std::string text;
    std::thread::id nativeThread;    // where the Java side called in
    std::thread::id receiverThread;  // where the receiver ran
};

class CallbackSink {
public:
    // JNI hands a static native method no user pointer, so the handlers reach the sink through
    // this one instance.
    static CallbackSink& instance() {
        static CallbackSink sink;
        return sink;
    }

    // Binds every callback but cbReview (left to the library the stand-in loads). Once.
    bool install() {
        // The result is kept, so a failed registration is not tried again.
        static const bool ok = [] {
            // Each signature has to match its handler's parameters, as "(I)V" does with one jint;
            // the casts keep the compiler from checking it.
            static JNINativeMethod methods[] = {
                {const_cast<char*>("cbShare"), const_cast<char*>("()V"), reinterpret_cast<void*>(&onShare)},
                {const_cast<char*>("cbAd"), const_cast<char*>("(I)V"), reinterpret_cast<void*>(&onAd)},
                {const_cast<char*>("cbAws"), const_cast<char*>("(I)V"), reinterpret_cast<void*>(&onAws)},
                {const_cast<char*>("cbSendRanking"), const_cast<char*>("(Ljava/lang/String;)V"),
                 reinterpret_cast<void*>(&onSendRanking)},
                {const_cast<char*>("cbGetRankingList"), const_cast<char*>("(Ljava/lang/String;)V"),
                 reinterpret_cast<void*>(&onGetRankingList)},
                {const_cast<char*>("cbGetRankingDetail"), const_cast<char*>("(Ljava/lang/String;)V"),
                 reinterpret_cast<void*>(&onGetRankingDetail)},
            };
            return engine::jni::JniHelper::registerNatives(
                kActivity, methods, static_cast<int>(sizeof(methods) / sizeof(methods[0])));
        }();
        return ok;
    }

    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        nativeCalls_ = 0;
        delivered_.clear();
        // Drops receivers still waiting in the queue, which would otherwise add old entries to the
        // emptied list.
        engine::MainThreadQueue::instance().clear();
    }

    // Bounded wait until n native calls have come in since clear().
    bool waitForNativeCalls(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate is tested before waiting, so calls that came in earlier count too; false
        // means the limit passed first.
        return arrived_.wait_for(lock, limit, [&] { return nativeCalls_ >= n; });
    }

    std::size_t nativeCalls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return nativeCalls_;
    }

    std::vector<Delivery> delivered() {
        std::lock_guard<std::mutex> lock(mutex_);
        return delivered_;
    }

private:
    static void arrive(Delivery d) {
        d.nativeThread = std::this_thread::get_id();
        CallbackSink& sink = instance();
        // Posted before the count goes up, so a call that waitForNativeCalls() has counted already
        // has its receiver posted. The lambda owns a copy of d because arrive() may return before
        // it runs, and is mutable so that it can set receiverThread.
        engine::MainThreadQueue::instance().post([d]() mutable {
            d.receiverThread = std::this_thread::get_id();
            CallbackSink& s = instance();
            std::lock_guard<std::mutex> lock(s.mutex_);
            s.delivered_.push_back(d);
        });
        {
            std::lock_guard<std::mutex> lock(sink.mutex_);
            ++sink.nativeCalls_;
        }
        sink.arrived_.notify_all();
    }

    static void JNICALL onShare(JNIEnv*, jclass) { arrive({"cbShare", 0, {}, {}, {}}); }
    static void JNICALL onAd(JNIEnv*, jclass, jint code) { arrive({"cbAd", code, {}, {}, {}}); }
    static void JNICALL onAws(JNIEnv*, jclass, jint code) { arrive({"cbAws", code, {}, {}, {}}); }
    static void JNICALL onSendRanking(JNIEnv* env, jclass, jstring json) {
        // The text is copied now, as the local reference json is valid only during this call.
        arrive({"cbSendRanking", 0, engine::jni::JniHelper::toUtf8(env, json), {}, {}});
    }
    static void JNICALL onGetRankingList(JNIEnv* env, jclass, jstring json) {
        arrive({"cbGetRankingList", 0, engine::jni::JniHelper::toUtf8(env, json), {}, {}});
    }
    static void JNICALL onGetRankingDetail(JNIEnv* env, jclass, jstring json) {
        arrive({"cbGetRankingDetail", 0, engine::jni::JniHelper::toUtf8(env, json), {}, {}});
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::size_t nativeCalls_ = 0;
    std::vector<Delivery> delivered_;
};

}  // namespace testjvm

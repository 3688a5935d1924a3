#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"

namespace {

std::atomic<int> g_awsCalls{0};
std::atomic<int> g_awsCode{-1};
std::mutex g_textMutex;
std::string g_sendRankingText;

}  // namespace

// Entry points linked into this executable, exported by name as the game library's are.
extern "C" {
JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbAws(JNIEnv*, jclass, jint result) {
    // The code is stored before the count goes up, so a reader that sees the new count also sees
    // its code.
    g_awsCode.store(result);
    g_awsCalls.fetch_add(1);
}
JNIEXPORT void JNICALL Java_jp_vemm_gorble_AppActivity_cbSendRanking(JNIEnv* env, jclass, jstring json) {
    std::lock_guard<std::mutex> lock(g_textMutex);
    g_sendRankingText = engine::jni::JniHelper::toUtf8(env, json);
}
}

namespace {

using engine::jni::JniHelper;

// Its own process: which natives are bound cannot be undone.
TEST(JniHelperProcessNatives, BindsTheEntryPointsTheProgramExportsByJniName) {
    ASSERT_TRUE(testjvm::start());
    testjvm::reset();
    const char* uploadSig = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

    // unbound, the VM does not look in the executable: the Java side gets UnsatisfiedLinkError
    JniHelper::callStaticVoidMethod(testjvm::kActivity, "uploadToS3", uploadSig, "p", "n.db", "/nonexistent");
    ASSERT_TRUE(testjvm::awaitIdle());
    EXPECT_EQ(g_awsCalls.load(), 0);
    EXPECT_NE(testjvm::lastCall("error").find("UnsatisfiedLinkError"), std::string::npos);

    engine::Log::instance().clear();
    // Two natives match exports here, cbAws and cbSendRanking; cbShare has none and is named in
    // the log. An unknown class gives -1, not 0.
    EXPECT_EQ(JniHelper::registerNativesFromProcess(testjvm::kActivity), 2);
    EXPECT_TRUE(engine::Log::instance().contains("Java_jp_vemm_gorble_AppActivity_cbShare"));
    EXPECT_EQ(JniHelper::registerNativesFromProcess("jp/vemm/gorble/Missing"), -1);

    // Clears the link error recorded above, so the closing check for an empty error speaks for the
    // next two calls.
    testjvm::reset();
    JniHelper::callStaticVoidMethod(testjvm::kActivity, "uploadToS3", uploadSig, "p", "n.db", "/nonexistent");
    JniHelper::callStaticVoidMethod(testjvm::kActivity, "sendRanking", "(Ljava/lang/String;J)V", "board_1",
                                    7L);
    ASSERT_TRUE(testjvm::awaitIdle());
    EXPECT_EQ(g_awsCalls.load(), 1);
    EXPECT_EQ(g_awsCode.load(), 1);
    std::lock_guard<std::mutex> lock(g_textMutex);
    EXPECT_NE(g_sendRankingText.find("\"board_1\""), std::string::npos) << g_sendRankingText;
    EXPECT_EQ(testjvm::lastCall("error"), "");
}

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

/*
 * Checks the rules of JniHelper's static calls: how classes are found, when a call is refused,
 * what becomes of a Java exception and how values are converted. Each bad call must return the
 * empty result of its type (false, 0, "" or an empty list), leave no exception pending and keep
 * the bridge usable. Three traces are compared: the returned value, the engine log, which gives
 * the reason, and the list of calls recorded by the Java class, which tells whether Java was
 * reached at all. SetUp empties the log and the record, since both are shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"

namespace {

using engine::jni::JniHelper;
using engine::jni::JniMethodInfo;

class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testjvm::start(GORBLE_JNI_PROBE_LIB));
        testjvm::reset();
        // contains() searches everything logged so far, so an old message could otherwise satisfy
        // a later check.
        engine::Log::instance().clear();
    }
};

TEST_F(JniHelperTest, AppClassesResolveThroughTheAppLoaderOnLaterAttachedThreads) {
    // Starts at the failing value, as the other flags do, so a worker that returns early because
    // it got no JNIEnv fails the test.
    bool systemLoaderSees = true;
    bool helperFinds = false;
    bool methodFound = false;
    std::string version;
    std::thread worker([&] {
        // Attaches this new thread to the VM; a JNIEnv is valid only on the thread it belongs to.
        JNIEnv* env = JniHelper::getEnv();
        if (!env) return;
        // a native-attached thread's FindClass sees only the system loader, not the app's jar
        jclass viaSystem = env->FindClass(testjvm::kActivity);
        systemLoaderSees = viaSystem != nullptr;
        if (viaSystem) env->DeleteLocalRef(viaSystem);
        // A failed FindClass leaves an exception pending, and most JNI functions must not be
        // called until it is cleared.
        env->ExceptionClear();

        jclass cls = JniHelper::findClass(testjvm::kActivity);
        helperFinds = cls != nullptr;
        if (cls) env->DeleteLocalRef(cls);
        JniMethodInfo info;
        methodFound =
            JniHelper::getStaticMethodInfo(info, testjvm::kActivity, "getVerString", "()Ljava/lang/String;");
        if (methodFound) {
            // The info must carry the env of the calling thread, not one kept from the thread that
            // started the VM.
            EXPECT_EQ(info.env, env);
            // On success classID is a local reference that the caller has to delete.
            env->DeleteLocalRef(info.classID);
        }
        version =
            JniHelper::callStaticStringMethod(testjvm::kActivity, "getVerString", "()Ljava/lang/String;");
    });
    // Joining comes before the checks because the worker writes these variables by reference.
    worker.join();
    EXPECT_FALSE(systemLoaderSees);
    EXPECT_TRUE(helperFinds);
    EXPECT_TRUE(methodFound);
    EXPECT_EQ(version, "1.0.0");
}

TEST_F(JniHelperTest, MissingClassOrMethodCallsNothingAndGivesTheEmptyResult) {
    struct Case {
        const char* what;
        const char* cls;
        const char* method;
        const char* signature;
        const char* logged;
    };
    // Each row breaks one thing only and names the log text that tells its cause apart. The last
    // two are about the signature string: a result type other than the one the call variant
    // returns, and an object type without its closing semicolon.
    const Case cases[] = {
        {"missing class", "jp/vemm/gorble/NoSuchActivity", "getVerString", "()Ljava/lang/String;",
         "class not found"},
        {"missing method", testjvm::kActivity, "getVerStrin", "()Ljava/lang/String;",
         "static method not found"},
        {"wrong parameters", testjvm::kActivity, "getVerString", "(I)Ljava/lang/String;",
         "static method not found"},
        {"wrong result", testjvm::kActivity, "getVerString", "()Ljava/lang/Object;", "does not fit"},
        {"broken signature", testjvm::kActivity, "getVerString", "()Ljava/lang/String", "bad signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Log::instance().clear();
        JniMethodInfo info;
        // The plain lookup is tried only for the rows whose expected log text is a failed lookup.
        // It must leave both ids null, so a caller cannot use a half-filled info.
        if (std::string(c.what) != "wrong result" && std::string(c.what) != "broken signature") {
            EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.cls, c.method, c.signature));
            EXPECT_EQ(info.classID, nullptr);
            EXPECT_EQ(info.methodID, nullptr);
        }
        EXPECT_EQ(JniHelper::callStaticStringMethod(c.cls, c.method, c.signature), "");
        EXPECT_TRUE(engine::Log::instance().contains(c.logged));
        // A failed class or method lookup raises a Java exception; if it stayed pending, the next
        // JNI call on this thread would be invalid.
        EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    }
    // the same for every variant, and nothing reached the Java side
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("x/Missing", "m", "()V"));
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(testjvm::kActivity, "isInstalledAp",
                                                    "(Ljava/lang/String;)Z", "a"));
    EXPECT_EQ(JniHelper::callStaticIntMethod(testjvm::kActivity, "nothing", "()I"), 0);
    EXPECT_EQ(JniHelper::callStaticLongMethod(testjvm::kActivity, "nothing", "()J"), 0);
    EXPECT_EQ(JniHelper::callStaticDoubleMethod(testjvm::kActivity, "getAccelerometerParam", "()D"), 0.0);
    EXPECT_TRUE(
        JniHelper::callStaticStringArrayMethod(testjvm::kActivity, "recorded", "()[Ljava/lang/String;")
            .empty());
    // A refused call never gets as far as the recording done inside the Java methods.
    EXPECT_TRUE(testjvm::recorded().empty());
}

TEST_F(JniHelperTest, ArgumentsThatDoNotFitTheSignatureCallNothing) {
    const char* cls = testjvm::kActivity;
    // Refused in turn: a wrong type, a missing argument and one too many.
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(cls, "showAdMobInterstitial", "(I)V", std::string("2")));
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(cls, "showAdMobInterstitial", "(I)V"));
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(cls, "showAdMobInterstitial", "(I)V", 1, 2));
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(cls, "sendRanking", "(Ljava/lang/String;J)V", "board",
                                                 5));  // int, not long
    EXPECT_FALSE(
        JniHelper::callStaticVoidMethod(cls, "getVerString", "()Ljava/lang/String;"));  // void variant
    EXPECT_TRUE(testjvm::recorded().empty());
    EXPECT_TRUE(engine::Log::instance().contains("does not fit"));

    // The same methods with fitting arguments go through, so the refusals above were due to the
    // arguments. The record then holds just these two calls.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(cls, "showAdMobInterstitial", "(I)V", 2));
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(cls, "sendRanking", "(Ljava/lang/String;J)V", "board", -5L));
    EXPECT_EQ(testjvm::recorded(),
              (std::vector<std::string>{"showAdMobInterstitial|2", "sendRanking|board|-5"}));
}

TEST_F(JniHelperTest, JavaExceptionIsClearedAndLoggedAndGivesTheEmptyResult) {
    const char* cls = testjvm::kActivity;
    // callIsEmpty makes the call and tells whether it gave the empty result of its type, which
    // lets one loop cover four return types.
    struct Case {
        const char* method;
        std::function<bool()> callIsEmpty;
    };
    const Case cases[] = {
        {"getVerString",
         [&] {
             return JniHelper::callStaticStringMethod(cls, "getVerString", "()Ljava/lang/String;").empty();
         }},
        {"isInstalledApp",
         [&] {
             return !JniHelper::callStaticBooleanMethod(cls, "isInstalledApp", "(Ljava/lang/String;)Z", "x");
         }},
        {"getAccelerometerParameter",
         [&] { return JniHelper::callStaticDoubleMethod(cls, "getAccelerometerParameter", "()D") == 0.0; }},
        {"startAccelerometer",
         [&] { return !JniHelper::callStaticVoidMethod(cls, "startAccelerometer", "()V"); }},
    };
    // Both answers are set to something other than false and 0.0. Without that, a normal call
    // would look just like a failed one and the last check in the loop would fail.
    JniHelper::callStaticVoidMethod(cls, "setInstalledApp", "(Ljava/lang/String;Z)V", "x", true);
    JniHelper::callStaticVoidMethod(cls, "setAccelerometerValue", "(D)V", 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        engine::Log::instance().clear();
        testjvm::setFailMode(c.method, testjvm::kModeThrow);
        EXPECT_TRUE(c.callIsEmpty());
        EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
        EXPECT_TRUE(engine::Log::instance().contains("IllegalStateException"));
        // The call is recorded even though it throws, so the empty result came from the exception
        // and not from a failed lookup.
        EXPECT_FALSE(testjvm::lastCall(c.method).empty()) << "the method was called";
        testjvm::setFailMode(c.method, testjvm::kModeNormal);
        EXPECT_FALSE(c.callIsEmpty()) << "calls work again after the exception";
    }
}

TEST_F(JniHelperTest, ValuesOfEveryKindCrossUnchanged) {
    const char* cls = testjvm::kActivity;
    // 7200.5 is exact in binary, so the float prints as the same text on the Java side.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(cls, "onRegisterNotificationOnce", "(FLjava/lang/String;I)V",
                                                7200.5f, std::string("おなかがすいたよ"), 2));
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(cls, "onSetSubscription", "(Z)V", true));
    // The value is -2147483648, the lowest 32-bit number, written as a subtraction because
    // 2147483648 does not fit an int. The cast supplies the long that J demands.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(cls, "sendRanking", "(Ljava/lang/String;J)V", "b",
                                                static_cast<long>(-2147483647 - 1)));
    // A null C string arrives as a Java null and is recorded as "null". The cast is needed because
    // a bare nullptr would not have the type of a C string.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(cls, "showMsgReview",
                                                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                                                "Ljava/lang/String;Ljava/lang/String;)V",
                                                "a", "b", "c", "d", static_cast<const char*>(nullptr)));
    EXPECT_EQ(testjvm::recorded(),
              (std::vector<std::string>{"onRegisterNotificationOnce|7200.5|おなかがすいたよ|2",
                                        "onSetSubscription|true", "sendRanking|b|-2147483648",
                                        "showMsgReview|a|b|c|d|null"}));
    EXPECT_EQ(JniHelper::callStaticIntMethod(cls, "pendingNotificationCount", "()I"), 1);
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(cls, "isSubscribed", "()Z"));
    EXPECT_EQ(JniHelper::callStaticIntMethod(cls, "recordedCount", "(Ljava/lang/String;)I", "sendRanking"),
              1);
    // Nine billion does not fit in 32 bits, so a long cut short in either direction would change
    // the result.
    EXPECT_EQ(JniHelper::callStaticLongMethod("java/lang/Math", "abs", "(J)J", -9000000000L), 9000000000L);
    EXPECT_FLOAT_EQ(JniHelper::callStaticFloatMethod("java/lang/Math", "abs", "(F)F", -1.25f), 1.25f);
    // Lets work started by the calls above finish before another test resets the Java side; this
    // fixture has no TearDown to do it.
    EXPECT_TRUE(testjvm::awaitIdle());
}

}  // namespace

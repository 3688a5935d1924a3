// The bridges against the Java stand-in in the embedded VM, with the entry points bound to
// the activity's natives: outward calls, replies from the stand-in's Java thread, the kept and
// one-shot slots.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "Native/AWSNativeBridge.h"
#include "Native/AdNativeBridge.h"
#include "Native/CommonNativeBridge.h"
#include "Native/LobiNativeBridge.h"
#include "Native/NativeTestSupport.h"
#include "Native/NotificationNativeBridge.h"
#include "Native/SensorNativeBridge.h"
#include "Native/ShareNativeBridge.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"
#include "engine/scene/Director.h"

using namespace NativeExt;
using engine::jni::JniHelper;

namespace {

class NativeBridgesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(nativetest::startJavaSide());
        engine::Director::getInstance()->reset();
        clearSlots();
    }
    void TearDown() override {
        // The order matters: waiting first means no late reply can be queued after the clear.
        // Queue and slots are emptied next, because what they hold may refer to locals of the
        // finished test.
        testjvm::awaitIdle();
        engine::MainThreadQueue::instance().clear();
        clearSlots();
    }
    static void clearSlots() {
        AdNativeBridge::clearCallbacks();
        AWSNativeBridge::clearCallbacks();
        CommonNativeBridge::clearCallbacks();
        LobiNativeBridge::clearCallbacks();
        ShareNativeBridge::clearCallbacks();
    }
    // Lets the stand-in's thread deliver everything, then runs one main-thread tick.
    static void deliver() {
        ASSERT_TRUE(testjvm::awaitIdle());
        engine::Director::getInstance()->step(1.f / 30.f);
    }
    // Both arguments go over as strings, so sig has to describe a method with two String
    // parameters and no result.
    static void script(const char* method, const char* sig, const std::string& a, const std::string& b) {
        JniHelper::callStaticVoidMethod(testjvm::kActivity, method, sig, a, b);
    }
};

TEST_F(NativeBridgesTest, OutwardCallsPassTheirArgumentsAsTheJavaSideDeclaresThem) {
    AdNativeBridge::loadAdstirVideo(3.5f);
    AdNativeBridge::showAdMobInterstitial(2);
    // The 99 does not appear in the expected record below, so only the three texts are checked for
    // this call.
    AWSNativeBridge::uploadToS3("bucket/data_migration/5", "CODE.db", "/nonexistent/copy.db", 99L);
    CommonNativeBridge::trackInAppActivity("abandonment", "logo");
    CommonNativeBridge::sendScreen("digest");
    CommonNativeBridge::sendEvent("cat", "act", "", 1);
    CommonNativeBridge::showMsgBox("メッセージ", nullptr);
    CommonNativeBridge::showReview(nullptr, "a", "b", "c", "d", nullptr);
    CommonNativeBridge::showIndicator("wait");
    CommonNativeBridge::hideIndicator();
    CommonNativeBridge::trackNewUserFunnel("x", "y");
    LobiNativeBridge::presentRanking();
    LobiNativeBridge::presentRanking("board");
    LobiNativeBridge::getRankingDetail("board", 50, nullptr);
    NotificationNativeBridge::initNotification();
    NotificationNativeBridge::registerNotificationOnce(7200.f, "おなかすいた", 1);
    NotificationNativeBridge::cancelAll();
    NotificationNativeBridge::setSubscription(true);
    SensorNativeBridge::startSensor();
    ShareNativeBridge::shareLineRun("t", "/img.png");
    ShareNativeBridge::saveImageToPhotos("/img.png");

    struct Case {
        const char* method;
        const char* recorded;
    };
    // A record is the Java method's name followed by its arguments, joined with '|'. The float
    // 7200.f shows in Java's form as 7200.0. The record for sendEvent ends in '|' because its
    // third text is empty, and its number is not recorded. cancelAll is called without an
    // argument, yet its record carries a 4.
    const Case cases[] = {
        {"loadAdstirVideo", "loadAdstirVideo"},
        {"showAdMobInterstitial", "showAdMobInterstitial|2"},
        {"uploadToS3", "uploadToS3|bucket/data_migration/5|CODE.db|/nonexistent/copy.db"},
        {"trackInAppActivity", "trackInAppActivity|abandonment|logo"},
        {"sendScreen", "sendScreen|digest"},
        {"sendEvent", "sendEvent|cat|act|"},
        {"showMsg", "showMsg|メッセージ"},
        // a null fifth text goes as ""
        {"showMsgReview", "showMsgReview|a|b|c|d|"},
        {"onShowIndicator", "onShowIndicator|wait"},
        {"onHideIndicator", "onHideIndicator"},
        {"trackNewUserFunnel", "trackNewUserFunnel|x|y"},
        {"getRankingDetail", "getRankingDetail|board|50"},
        {"onInitNotification", "onInitNotification"},
        {"onRegisterNotificationOnce", "onRegisterNotificationOnce|7200.0|おなかすいた|1"},
        {"onCancelAll", "onCancelAll|4"},
        {"onSetSubscription", "onSetSubscription|true"},
        {"startAccelerometer", "startAccelerometer"},
        {"onShareLine", "onShareLine|t|/img.png"},
        {"onSaveImageToPhotos", "onSaveImageToPhotos|/img.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(testjvm::lastCall(c.method), c.recorded) << c.method;
    const auto calls = testjvm::recorded();
    // Both overloads reach a Java method of the same name, and lastCall gives just one record, so
    // the whole list is searched for each.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "presentRanking"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "presentRanking|board"), calls.end());
}

TEST_F(NativeBridgesTest, GettersConvertTheJavaResults) {
    JniHelper::callStaticVoidMethod(testjvm::kActivity, "setStringResult",
                                    "(Ljava/lang/String;Ljava/lang/String;)V", "getVerString", "2.10.3");
    JniHelper::callStaticVoidMethod(testjvm::kActivity, "setStringResult",
                                    "(Ljava/lang/String;Ljava/lang/String;)V", "getDeviceModel",
                                    static_cast<const char*>(nullptr));
    JniHelper::callStaticVoidMethod(testjvm::kActivity, "setInstalledApp", "(Ljava/lang/String;Z)V",
                                    "jp.vemm.other", true);
    // -0.375 is exact in binary, so the way from this double to the float of the getter loses
    // nothing.
    JniHelper::callStaticVoidMethod(testjvm::kActivity, "setAccelerometerValue", "(D)V", -0.375);

    EXPECT_EQ(CommonNativeBridge::getAppVersion(), "2.10.3");
    EXPECT_EQ(CommonNativeBridge::getBundleId(), "jp.vemm.gorble");
    EXPECT_EQ(CommonNativeBridge::getOSVersion(), "10");
    EXPECT_FALSE(CommonNativeBridge::getUserAgent().empty());
    EXPECT_EQ(CommonNativeBridge::getUserIdentifiers(), "6f1c2e3a-0b4d-4c5e-9f60-7a8b9c0d1e2f");
    // a null Java string
    EXPECT_EQ(CommonNativeBridge::getDeviceModel(), "");
    EXPECT_TRUE(CommonNativeBridge::isInstalledApp("jp.vemm.other"));
    EXPECT_FALSE(CommonNativeBridge::isInstalledApp("jp.vemm.none"));
    EXPECT_FLOAT_EQ(SensorNativeBridge::getAccelerometerParameter(), -0.375f);

    // a Java exception is cleared and gives the empty result
    testjvm::setFailMode("isInstalledApp", testjvm::kModeThrow);
    // The app is still set as installed, so false can only come from the exception path. In the
    // same way the 0 expected below differs from the -0.375 still set.
    EXPECT_FALSE(CommonNativeBridge::isInstalledApp("jp.vemm.other"));
    testjvm::setFailMode("getAccelerometerParameter", testjvm::kModeThrow);
    EXPECT_EQ(SensorNativeBridge::getAccelerometerParameter(), 0.f);
}

TEST_F(NativeBridgesTest, RankingScoreIsSignExtendedToSixtyFourBits) {
    // The negative scores are the telling ones: widened without the sign, -5 would arrive as
    // 4294967291 and INT_MIN as 2147483648. INT_MAX looks the same either way and covers the upper
    // end.
    const struct {
        int score;
        const char* recorded;
    } cases[] = {
        {12, "sendRanking|b1|12"},
        {-5, "sendRanking|b1|-5"},
        {INT_MIN, "sendRanking|b1|-2147483648"},
        {INT_MAX, "sendRanking|b1|2147483647"},
    };
    for (const auto& c : cases) {
        LobiNativeBridge::sendRanking("b1", c.score, nullptr);
        EXPECT_EQ(testjvm::lastCall("sendRanking"), c.recorded);
    }
}

TEST_F(NativeBridgesTest, AJavaThreadReplyRunsItsReceiverAtTheNextMainThreadTick) {
    std::vector<int> codes;
    std::vector<std::thread::id> threads;
    AdNativeBridge::setAdCallBack([&](int code) {
        codes.push_back(code);
        threads.push_back(std::this_thread::get_id());
    });
    AdNativeBridge::loadAdstirVideo(0.f);
    // Waits without a tick, unlike deliver, to catch the moment when the Java thread has answered
    // but the main thread has not yet run anything.
    ASSERT_TRUE(testjvm::awaitIdle());
    // the entry point only queued the receiver
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(engine::MainThreadQueue::instance().pendingCount(), 1u);
    engine::Director::getInstance()->step(1.f / 30.f);
    ASSERT_EQ(codes, std::vector<int>{100});
    // The test thread calls step and so plays the main thread; an equal id shows that the receiver
    // did not run on the Java thread.
    EXPECT_EQ(threads[0], std::this_thread::get_id());

    // the kept slot runs again for every later code
    AdNativeBridge::showAdstirVideo();
    deliver();
    // A single show call produced three codes, and one tick ran them all in the order they were
    // sent. The leading 100 is left from the load above.
    EXPECT_EQ(codes, (std::vector<int>{100, 102, 105, 104}));
}

TEST_F(NativeBridgesTest, AdCodeBeforeTheRelayIsInstalledIsDropped) {
    AdNativeBridge::loadAdstirVideo(0.f);
    deliver();
    EXPECT_FALSE(AdNativeBridge::hasAdCallBack());
    std::vector<int> codes;
    AdNativeBridge::setAdCallBack([&](int code) { codes.push_back(code); });
    // Makes the second load answer 101 where a normal one answers 100. A result of just 101 thus
    // shows that the earlier code was dropped and not held back for the new receiver.
    testjvm::setFailMode("loadAdstirVideo", testjvm::kModeFail);
    AdNativeBridge::loadAdstirVideo(0.f);
    deliver();
    EXPECT_EQ(codes, std::vector<int>{101});
}

TEST_F(NativeBridgesTest, UploadResultGoesToTheKeptCallbackEachTime) {
    std::vector<int> results;
    AWSNativeBridge::setAwsCallBack([&](int r) { results.push_back(r); });
    const std::string file = testjvm::storeDir() + "/source.db";
    ASSERT_TRUE(engine::jni::JniHelper::getEnv());
    {
        FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("db bytes", f);
        std::fclose(f);
    }
    // The first path exists and gives 0, the second does not and gives 1. Both uploads start
    // before one deliver, so the results also show that the replies keep their order and that the
    // callback stays in its slot after the first.
    AWSNativeBridge::uploadToS3("prefix", "A.db", file);
    AWSNativeBridge::uploadToS3("prefix", "B.db", "/nonexistent/none.db");
    deliver();
    EXPECT_EQ(results, (std::vector<int>{0, 1}));
}

TEST_F(NativeBridgesTest, NewerRankingRequestTakesTheSlotAndTheNextReplyIsDropped) {
    int first = 0, second = 0;
    std::string text;
    LobiNativeBridge::getRankingList([&](std::string) { ++first; });
    // Replaces the callback stored one line earlier. Java still answers both requests: the first
    // reply runs this one and empties the slot, and the second finds nothing, so the count ends at
    // 1 and not 2.
    LobiNativeBridge::getRankingList([&](std::string json) {
        ++second;
        text = json;
    });
    deliver();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NE(text.find("\"rankings\""), std::string::npos) << text;
}

TEST_F(NativeBridgesTest, ReplyTextsCrossIntactAndEachOneShotSlotRunsOnce) {
    // The last character takes four bytes in UTF-8 and two UTF-16 units in Java. The plain JNI
    // string functions use modified UTF-8, which spells it in six bytes, so a bridge handing these
    // bytes over unconverted would damage the name.
    const std::string name = "もぐ\xF0\x9F\x8D\x99";  // with a character outside the BMP
    LobiNativeBridge::updateUserName(name);
    EXPECT_EQ(JniHelper::callStaticStringMethod(testjvm::kActivity, "userName", "()Ljava/lang/String;"),
              name);

    const std::string scripted = "{\"ranking\":{\"id\":\"b\"},\"order\":{\"name\":\"" + name + "\"}}";
    // Only the reply to sendRanking is scripted, so its text is compared in full below, while the
    // detail reply is merely counted.
    script("setScriptedReply", "(Ljava/lang/String;Ljava/lang/String;)V", "sendRanking", scripted);
    std::vector<std::string> sends, details;
    LobiNativeBridge::sendRanking("b", 3, [&](std::string json) { sends.push_back(json); });
    LobiNativeBridge::getRankingDetail("b", 50, [&](std::string json) { details.push_back(json); });
    deliver();
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0], scripted);
    EXPECT_EQ(details.size(), 1u);

    // a second reply of each kind finds its slot empty
    LobiNativeBridge::sendRanking("b", 4, nullptr);
    LobiNativeBridge::getRankingDetail("b", 50, nullptr);
    deliver();
    EXPECT_EQ(sends.size(), 1u);
    EXPECT_EQ(details.size(), 1u);
}

TEST_F(NativeBridgesTest, AReplyCallbackMayStartTheNextRequestOfItsKind) {
    int replies = 0;
    // Declared before it is assigned, so the lambda can capture it by reference and pass itself on
    // to the next request.
    std::function<void(std::string)> again;
    again = [&](std::string) {
        ++replies;
        // Works only if the bridge empties the slot before running the callback; clearing it
        // afterwards would wipe the request stored here and replies would stop at 1. The third
        // reply makes no new request, which ends the chain.
        if (replies < 3) LobiNativeBridge::getRankingList(again);
    };
    LobiNativeBridge::getRankingList(again);
    // A request made inside a callback is answered by the Java thread later, so each of the three
    // rounds needs its own wait and tick.
    for (int i = 0; i < 3; ++i) deliver();
    EXPECT_EQ(replies, 3);
}

TEST_F(NativeBridgesTest, ShareDoneRunsOnceForTwoDeliveries) {
    int done = 0;
    ShareNativeBridge::setCallFunc([&] { ++done; });
    ShareNativeBridge::shareTwitterRun("t", "/p.png");
    ShareNativeBridge::shareFacebookRun("t", "/p.png");
    deliver();
    // Two shares brought two deliveries in the same tick, but the first one emptied the slot.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(testjvm::lastCall("onShareTwitter"), "onShareTwitter|t|/p.png");
    EXPECT_EQ(testjvm::lastCall("onShareFacebook"), "onShareFacebook|t|/p.png");

    // an emptied slot drops the delivery
    ShareNativeBridge::setCallFunc([&] { ++done; });
    // Setting null takes back the callback stored just before, so the delivery of the next share
    // has nothing to run and the count stays at 1.
    ShareNativeBridge::setCallFunc(nullptr);
    ShareNativeBridge::shareLineRun("t", "/p.png");
    deliver();
    EXPECT_EQ(done, 1);
}

TEST_F(NativeBridgesTest, ReviewAnswerIsKeptAndMessageBoxDoneNeverRunsFromJava) {
    std::vector<int> answers;
    JniHelper::callStaticVoidMethod(testjvm::kActivity, "setReviewAnswer", "(I)V", 2);
    CommonNativeBridge::showReview([&](int a) { answers.push_back(a); }, "1", "2", "3", "4", "5");
    deliver();
    // Called directly, so it runs the callback at once without a tick. The 7 arriving after the 2
    // shows that the review slot keeps its callback.
    CommonNativeBridge::cbReview(7);
    EXPECT_EQ(answers, (std::vector<int>{2, 7}));

    int boxDone = 0;
    CommonNativeBridge::showMsgBox("m", [&] { ++boxDone; });
    deliver();
    EXPECT_EQ(boxDone, 0);
    CommonNativeBridge::cbShowMsgBox();
    CommonNativeBridge::cbShowMsgBox();
    EXPECT_EQ(boxDone, 1);
}

TEST_F(NativeBridgesTest, ImmediateShareVariantsAnswerWithoutTheJavaSide) {
    std::vector<std::string> got;
    // The text is appended as a C string, so the bridge must not pass null; the Facebook variant
    // gives an empty text, hence the bare "ok:" below.
    auto done = [&](bool ok, const char* text) { got.push_back(std::string(ok ? "ok:" : "ng:") + text); };
    ShareNativeBridge::shareTwitter("tw", "/p", done);
    ShareNativeBridge::shareFacebook("fb", "/p", done);
    ShareNativeBridge::shareLine("ln", "/p", done);
    // Compared without deliver: the callbacks have to run before each share call returns.
    EXPECT_EQ(got, (std::vector<std::string>{"ok:tw", "ok:", "ok:ln"}));
    EXPECT_EQ(testjvm::recorded().size(), 0u);
}

}  // namespace

// The name and the C linkage are fixed by LeakSanitizer, which calls it for its list. Each line
// covers leaks allocated through the named library, so leaks in the bridges alone are still
// reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

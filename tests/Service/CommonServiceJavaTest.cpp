// The services' calls to the Java side, against the Java stand-in in the embedded VM with the
// activity's natives bound: reminders, analytics, the video relay and the share reward arriving
// from the stand-in's thread, and the app version that the version tests compare with.
#include <algorithm>
#include <string>
#include <vector>

#include "Native/AdNativeBridge.h"
#include "Native/CommonNativeBridge.h"
#include "Native/NativeTestSupport.h"
#include "Native/ShareNativeBridge.h"
#include "Service/CommonService.h"
#include "Service/CostumeService.h"
#include "Service/GivingFoodService.h"
#include "Service/ServiceTestSupport.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"
#include "engine/scene/EventCustom.h"
#include "engine/scene/EventDispatcher.h"

namespace {

using engine::jni::JniHelper;
using servicetest::writeMaster;

class CommonServiceJavaTest : public servicetest::World {
protected:
    // The Java side has to be up before the world is built. If it does not start, ASSERT leaves
    // SetUp at once and the test body is not run. Video flags and callback slots are static, so
    // they are cleared here as well as in TearDown.
    void SetUp() override {
        ASSERT_TRUE(nativetest::startJavaSide());
        World::SetUp();
        CommonService::resetAdstirVideoFlags();
        clearSlots();
    }
    void TearDown() override {
        testjvm::awaitIdle();
        clearSlots();
        CommonService::resetAdstirVideoFlags();
        World::TearDown();
    }
    static void clearSlots() {
        NativeExt::AdNativeBridge::clearCallbacks();
        NativeExt::CommonNativeBridge::clearCallbacks();
        NativeExt::ShareNativeBridge::clearCallbacks();
    }
    static void setAppVersion(const std::string& version) {
        JniHelper::callStaticVoidMethod(testjvm::kActivity, "setStringResult",
                                        "(Ljava/lang/String;Ljava/lang/String;)V",
                                        std::string("getVerString"), version);
    }
    // A recorded call is the method name, followed by "|" and the arguments if there are some.
    // Matching the bare name or the name plus "|" keeps a longer method name with the same
    // beginning out of the count.
    static int count(const std::string& method) {
        const std::vector<std::string> calls = testjvm::recorded();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c == method || c.rfind(method + "|", 0) == 0;
        }));
    }
    // Lets the stand-in's thread deliver, then runs one main-thread tick.
    static void deliver() {
        // ASSERT leaves deliver() only, not the test that called it. The tick is then skipped, so
        // the caller's own checks run against undelivered events.
        ASSERT_TRUE(testjvm::awaitIdle());
        engine::Director::getInstance()->step(1.f / 30.f);
    }
    void writeSystemWords() {
        writeMaster<SystemWordEntity>("system_word",
                                      {{"id", 'k'}, {"local_push_text_1", 't'}, {"local_push_text_2", 't'}},
                                      {{"1", "おなかすいた", "まだかな"}});
    }
};

TEST_F(CommonServiceJavaTest, RemindersOnlyWhenThePlayerAllowsThem) {
    writeSystemWords();
    GameManager* gm = start();
    CommonService* common = gm->getCommonSvc();
    // Forgets the calls recorded during start(), so that the counts below belong to
    // registLocalPush() alone.
    testjvm::reset();

    editPlayer([](PlayerEntity& p) { p.enable_push = 0; });
    common->registLocalPush();
    EXPECT_EQ(count("onRegisterNotificationOnce"), 0);

    editPlayer([](PlayerEntity& p) { p.enable_push = 1; });
    common->registLocalPush();
    std::vector<std::string> pushes;
    // Keeps the reminder calls in the order they were made and passes over other recorded calls.
    // The expected delays are in seconds: 24 * 3600 = 86400 and 72 * 3600 = 259200, paired with
    // the first and second push text.
    for (const std::string& c : testjvm::recorded())
        if (c.rfind("onRegisterNotificationOnce|", 0) == 0) pushes.push_back(c);
    // the system row's 24 and 72 hours
    EXPECT_EQ(pushes, (std::vector<std::string>{"onRegisterNotificationOnce|86400.0|おなかすいた|1",
                                                "onRegisterNotificationOnce|259200.0|まだかな|2"}));
}

TEST_F(CommonServiceJavaTest, StartOfPlayCancelsReminders) {
    GameManager* gm = start();
    testjvm::reset();
    gm->getCommonSvc()->onStartPlaying();
    EXPECT_EQ(count("onCancelAll"), 1);
}

TEST_F(CommonServiceJavaTest, AnalyticsGoToTheJavaSide) {
    CommonService* common = start()->getCommonSvc();
    testjvm::reset();
    common->sendScreen("digest");
    common->sendEvent("video", "reward");
    // Each of the two service calls leaves two records on the Java side, its own and a
    // trackInAppActivity. A screen is tracked under the fixed word "screen", and the sendEvent
    // record ends in an empty last field.
    const std::vector<std::string> expected{"sendScreen|digest", "trackInAppActivity|screen|digest",
                                            "sendEvent|video|reward|", "trackInAppActivity|video|reward"};
    EXPECT_EQ(testjvm::recorded(), expected);
}

TEST_F(CommonServiceJavaTest, VideoCodesFromTheJavaThreadReachTheRelay) {
    start();
    std::vector<std::string> events;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name :
         {"adstirVideoOnLoad", "adstirVideoOnStart", "adstirVideoOnReward", "adstirVideoOnFinished"})
        dispatcher->addCustomEventListener(
            name, [&events](engine::EventCustom* e) { events.push_back(e->getEventName()); });
    // SetUp emptied the callback slots, so the relay has to be installed before the first video
    // call, or the codes would have nowhere to go.
    CommonService::setAdCB();

    NativeExt::AdNativeBridge::loadAdstirVideo();
    EXPECT_TRUE(events.empty());  // nothing before the main thread's tick
    deliver();
    EXPECT_EQ(events, (std::vector<std::string>{"adstirVideoOnLoad"}));
    EXPECT_TRUE(CommonService::getAdstirVideoInitialized());
    EXPECT_FALSE(CommonService::getAdstirVideoFailed());

    events.clear();
    NativeExt::AdNativeBridge::showAdstirVideo();  // 102, 105, 104
    deliver();
    // The reward comes before the end of the video: code 105 is delivered ahead of 104, and the
    // relay keeps that order.
    EXPECT_EQ(events, (std::vector<std::string>{"adstirVideoOnStart", "adstirVideoOnReward",
                                                "adstirVideoOnFinished"}));
}

TEST_F(CommonServiceJavaTest, FinishedShareGrantsOnlyWhileTheIncentiveIsOn) {
    GameManager* gm = start();
    CommonService* common = gm->getCommonSvc();
    GivingFoodService* food = gm->getGivingFoodSvc();

    // The first argument turns the incentive on, the second makes it the daily one. On and daily
    // sets both the player's daily flag and the food service's share flag.
    common->setShareIncentive(true, true);
    NativeExt::ShareNativeBridge::shareTwitterRun("text", "/tmp/none.jpg");
    deliver();
    EXPECT_TRUE(gm->getPlayerEntity().is_daily_shared);
    EXPECT_TRUE(food->getIsShare());

    // Both flags go back to false, so that the next share has to set them itself. The incentive is
    // switched on and then off before the share, and the finished share must then leave both flags
    // alone.
    editPlayer([](PlayerEntity& p) { p.is_daily_shared = false; });
    food->setIsShare(false);
    common->setShareIncentive(true, true);
    common->setShareIncentive(false, true);
    NativeExt::ShareNativeBridge::shareLineRun("text", "/tmp/none.jpg");
    deliver();
    EXPECT_FALSE(gm->getPlayerEntity().is_daily_shared);
    EXPECT_FALSE(food->getIsShare());

    // On but not daily: the food service's flag is set while the player's daily flag stays false.
    // Both were false after the previous share, so no reset is needed here.
    common->setShareIncentive(true, false);
    NativeExt::ShareNativeBridge::shareFacebookRun("text", "/tmp/none.jpg");
    deliver();
    EXPECT_FALSE(gm->getPlayerEntity().is_daily_shared);
    EXPECT_TRUE(food->getIsShare());
}

TEST_F(CommonServiceJavaTest, AppVersionBookkeeping) {
    GameManager* gm = start();
    CommonService* common = gm->getCommonSvc();
    setAppVersion("1.2.0");
    // The player's stored version is older than the app's 1.2.0, which counts as a version up.
    // Once replaseLocalAppVersion() has copied the app version into the player, the same check
    // answers false.
    editPlayer([](PlayerEntity& p) { p.old_app_ver = "1.0.0"; });
    EXPECT_TRUE(CommonService::checkVersionUp());
    common->replaseLocalAppVersion();
    EXPECT_EQ(gm->getPlayerEntity().old_app_ver, "1.2.0");
    EXPECT_FALSE(CommonService::checkVersionUp());
    common->setDisableReviewPopupInThisAppVer();
    EXPECT_EQ(gm->getPlayerEntity().review_app_version, "1.2.0");
}

TEST_F(CommonServiceJavaTest, CostumesAndFoodsNeedAKnownAppVersion) {
    // The last column is the app version a costume needs. Costume 3 leaves it empty and is
    // available in each case below, 8 needs 1.3.0 and 9 needs 1.2.0.
    writeCostumes({{"3", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0", ""},
                   {"8", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0", "1.3.0"},
                   {"9", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0", "1.2.0"}});
    writeMaster<FoodEntity>("food", {{"id", 'k'}, {"food_image", 't'}, {"android_version", 't'}},
                            {{"1", "a.png", ""}, {"2", "b.png", "1.2.0"}, {"3", "c.png", "2.0"}});
    GameManager* gm = start();
    CostumeService* costumes = gm->getCostumeSvc();
    GivingFoodService* food = gm->getGivingFoodSvc();

    struct Case {
        const char* app;
        bool costume8, costume9, food2, food3;
    };
    // The needed version itself is enough: 1.3.0 unlocks costume 8, and 1.2.0 unlocks costume 9
    // and food 2. Versions compare part by part, so 1.1.9 stays below 1.2.0 in spite of its larger
    // last part. Food 3 asks for "2.0", which the three-part 2.0.0 satisfies.
    const Case cases[] = {
        {"1.2.0", false, true, true, false},
        {"1.3.0", true, true, true, false},
        {"1.1.9", false, false, false, false},
        {"2.0.0", true, true, true, true},
    };
    for (const Case& c : cases) {
        setAppVersion(c.app);
        EXPECT_TRUE(costumes->canSatisfyCostumeVersion(3)) << c.app;
        EXPECT_EQ(costumes->canSatisfyCostumeVersion(8), c.costume8) << c.app;
        EXPECT_EQ(costumes->canSatisfyCostumeVersion(9), c.costume9) << c.app;
        EXPECT_TRUE(food->canSatisfyGivingFoodVersion(1)) << c.app;
        EXPECT_TRUE(food->canSatisfyGivingFoodVersion(77)) << c.app;  // no row
        EXPECT_EQ(food->canSatisfyGivingFoodVersion(2), c.food2) << c.app;
        EXPECT_EQ(food->canSatisfyGivingFoodVersion(3), c.food3) << c.app;
    }

    // the gacha draw skips what the app does not know
    setAppVersion("1.2.0");
    // At 1.2.0 costume 8 is out of reach, which leaves 3 and 9. The draw is random, so it is
    // repeated 100 times and stops at the first wrong id.
    for (int i = 0; i < 100; ++i) {
        const int id = costumes->getGachaCostumeId();
        ASSERT_TRUE(id == 3 || id == 9) << id;
    }
}

}  // namespace

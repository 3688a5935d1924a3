// The notification-permission popup: yes switches notifications on, no only closes.
#include "Csb/CSPopupLocalNotification.h"

#include "Csb/RankingBlock.h"
#include "Csb/RankingTestSupport.h"
#include "Native/NativeTestSupport.h"
#include "engine/jni/TestJvm.h"

namespace {

using rankingtest::RankingWorld;

class CSPopupLocalNotificationTest : public RankingWorld {
protected:
    void SetUp() override {
        // The Java side starts first so that the world can call it while it comes up. If it fails,
        // the assertion returns before the world is built.
        ASSERT_TRUE(nativetest::startJavaSide());
        RankingWorld::SetUp();
    }
    // The notification calls the Java side recorded, oldest first.
    static std::vector<std::string> notificationCalls() {
        std::vector<std::string> out;
        // rfind with position 0 matches at the start of the string only, so a call is kept with
        // its arguments, as in "onSetSubscription|true". Other recorded calls are left out and
        // can't upset the exact comparison.
        for (const std::string& call : testjvm::recorded())
            if (call.rfind("onInitNotification", 0) == 0 || call.rfind("onSetSubscription", 0) == 0)
                out.push_back(call);
        return out;
    }
    void tap(float x, float y) {
        view_->handleTouchBegan(1, engine::Vec2(x, 1136.f - y));
        view_->handleTouchEnded(1, engine::Vec2(x, 1136.f - y));
    }
};

TEST_F(CSPopupLocalNotificationTest, YesSwitchesOnNoOnlyCloses) {
    GameManager* gm = startAt();
    // The popup takes its texts from these words, so they are set before it is created.
    gm->setSystemWordEntity(RankingBlock::readWords());
    struct Case {
        const char* name;
        float x;
        int enablePush;
        std::vector<std::string> calls;
    };
    // "No" must make no bridge call at all; "yes" must initialise before it subscribes.
    const Case cases[] = {{"no", 440, 0, {}},
                          {"yes", 200, 1, {"onInitNotification", "onSetSubscription|true"}}};
    for (const Case& c : cases) {
        // Each round starts with notifications off and no recorded calls. A 0 after "no" then
        // means unchanged, and a 1 after "yes" was set by the popup.
        editPlayer([](PlayerEntity& p) { p.enable_push = 0; });
        testjvm::reset();
        CSPopupLocalNotification* popup = CSPopupLocalNotification::create();
        ASSERT_NE(popup, nullptr);
        scene_->addChild(popup, 7);
        // The popup leaves the scene during the ticks below; this reference keeps it valid for the
        // getParent() check and is given back at the end of the round.
        popup->retain();
        engine::Node* group = at(popup->getCsb(), {"window", "group"});
        EXPECT_EQ(textOf(at(group, {"Text_comment_02"})), "通知してもいい？");
        EXPECT_EQ(textOf(at(group, {"btn_yes", "Text"})), "はい");
        EXPECT_FALSE(at(group, {"Text_comment_01"})->isVisible());
        int closes = 0;
        popup->setOnTapCloseCB([&closes] { ++closes; });
        popup->show();
        steps(10);
        tap(c.x, 450);
        steps(20);
        EXPECT_EQ(closes, 1) << c.name;
        EXPECT_EQ(gm->getPlayerEntity().enable_push, c.enablePush) << c.name;
        EXPECT_EQ(popup->getParent(), nullptr) << c.name;
        EXPECT_EQ(notificationCalls(), c.calls) << c.name;
        popup->release();
    }
}

}  // namespace

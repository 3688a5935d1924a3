// The share popup and its alert over the packed scene files and the Java stand-in: badges and
// the reward by place, the capture (its picture in the texture cache, the popup never in it),
// a failed capture, sharing through the alert with the finished share coming from a Java
// thread, and the alert's texts.
#include "Csb/CSPopupShare.h"

#include <string>
#include <vector>

#include "Base/FileScramble.h"
#include "Csb/WidgetWorld.h"
#include "Native/NativeTestSupport.h"
#include "Service/CommonService.h"
#include "Service/GivingFoodService.h"
#include "Service/TutorialService.h"
#include "engine/base/Data.h"
#include "engine/device/MessageBox.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace {

using servicetest::writeMaster;

class CSPopupShareTest : public widgettest::WidgetWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(nativetest::startJavaSide());
        WidgetWorld::SetUp();
        // The switch is global and the failure test sets it, so it is turned off both here and in
        // TearDown.
        engine::setScreenCaptureForcedFailure(false);
        writeMaster<SystemWordEntity>(
            "system_word",
            {{"id", 'k'},
             {"share_default_normal", 't'},
             {"daily_share_fever", 't'},
             {"new_stage_share_fever", 't'}},
            {{"1", "ぺるのにごはん #ゴーブル", "1日1回シェアでフィーバー！", "シェアしてフィーバー！"}});
        // a red screen behind the popup, to tell the capture apart from the popup
        scene_->addChild(engine::LayerColor::create(engine::Color4B(230, 20, 20, 255), 640.f, 1136.f), 0);
    }
    void TearDown() override {
        testjvm::awaitIdle();
        engine::setScreenCaptureForcedFailure(false);
        WidgetWorld::TearDown();
    }
    GameManager* begin(int phase, bool dailyShared) {
        GameManager* gm = start();
        editPlayer([&](PlayerEntity& p) {
            p.tutorial_phase = phase;
            p.is_daily_shared = dailyShared;
        });
        // The tutorial service takes the phase over from the player record, so this has to follow
        // the edit.
        gm->getTutorialSvc()->updatePhase();
        return gm;
    }
    // The popup as an owner opens it; `opened` counts the owner's callback.
    CSPopupShare* open(CSPopupShare::kPlace place) {
        CSPopupShare* popup = CSPopupShare::create(place);
        if (!popup) return nullptr;
        scene_->addChild(popup, 3);
        // Only starts the opening. The popup stays hidden until the capture is done, so tests run
        // ticks before they look at it or press its buttons.
        popup->playAnimation("in", false, [this] { ++opened_; });
        return popup;
    }
    // Lets the stand-in's thread deliver, then runs one main-thread tick.
    static void deliver() {
        ASSERT_TRUE(testjvm::awaitIdle());
        steps(1);
    }
    static std::vector<std::string> calls(const std::string& method) {
        std::vector<std::string> out;
        for (const std::string& call : testjvm::recorded())
            if (call == method || call.rfind(method + "|", 0) == 0) out.push_back(call);
        return out;
    }
    static std::string label(engine::Node* node) {
        auto* text = dynamic_cast<engine::ui::Text*>(node);
        return text ? text->getString() : "<none>";
    }
    static GivingFoodService* food() { return GameManager::getInstance()->getGivingFoodSvc(); }

    int opened_ = 0;
};

TEST_F(CSPopupShareTest, BadgeAndRewardByPlace) {
    // shareEarns and marksDaily are the states expected after a share has finished. Where
    // dailyShared is already true, marksDaily is true as well because the flag must stay set.
    struct Case {
        const char* name;
        CSPopupShare::kPlace place;
        int phase;
        bool dailyShared;
        bool armedBefore;   // a daily reward armed earlier (the feeding header)
        const char* badge;  // nullptr: hidden
        bool shareEarns;
        bool marksDaily;
    };
    // The header arms the reward only after the tutorial and before today's share, and otherwise
    // takes an armed one away. The story place leaves things as they are. A new stage arms a
    // reward of its own that doesn't use up the daily one.
    const Case cases[] = {
        {"header after the tutorial", CSPopupShare::kPlaceGivingFoodHeader, 10, false, false,
         "1日1回シェアでフィーバー！", true, true},
        {"header during the tutorial", CSPopupShare::kPlaceGivingFoodHeader, 5, false, true, nullptr, false,
         false},
        {"header after today's share", CSPopupShare::kPlaceGivingFoodHeader, 10, true, true, nullptr, false,
         true},
        {"story leaves an armed reward", CSPopupShare::kPlaceStory, 10, false, true, nullptr, true, true},
        {"story arms nothing", CSPopupShare::kPlaceStory, 10, false, false, nullptr, false, false},
        {"new stage", CSPopupShare::kPlaceStagePopup, 10, false, false, "シェアしてフィーバー！", true,
         false},
        {"new stage after today's share", CSPopupShare::kPlaceStagePopup, 10, true, false,
         "シェアしてフィーバー！", true, true},
    };
    for (const Case& c : cases) {
        begin(c.phase, c.dailyShared);
        // The state left by an earlier screen. For armedBefore false the callback is cleared
        // again, so a later share can only have an effect through what create() sets up.
        GameManager::getInstance()->getCommonSvc()->setShareIncentive(c.armedBefore, true);
        if (!c.armedBefore) NativeExt::ShareNativeBridge::setCallFunc(nullptr);
        CSPopupShare* popup = CSPopupShare::create(c.place);
        ASSERT_NE(popup, nullptr) << c.name;
        EXPECT_FALSE(popup->isVisible()) << c.name;
        // Creating the popup is enough to block interruptions. A failed capture has to lift the
        // block, which the test for that case checks.
        EXPECT_FALSE(GameManager::getInstance()->getCommonSvc()->getEnableToInterruptFlg()) << c.name;
        EXPECT_EQ(popup->getShareText(), "ぺるのにごはん #ゴーブル") << c.name;
        engine::Node* badge = find(popup, "btn_fever");
        EXPECT_EQ(badge->isVisible(), c.badge != nullptr) << c.name;
        if (c.badge) EXPECT_EQ(label(find(badge, "Text_fever")), c.badge) << c.name;

        // Reports a finished share directly, without the alert or the Java side; the tick after it
        // runs what was queued for the main thread.
        NativeExt::ShareNativeBridge::cbShare();
        steps(1);
        EXPECT_EQ(food()->getIsShare(), c.shareEarns) << c.name;
        EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().is_daily_shared, c.marksDaily) << c.name;
        GameManager::destroy();
    }
}

TEST_F(CSPopupShareTest, CaptureShowsTheScreenBehindAndCachesThatPicture) {
    begin(10, false);
    CSPopupShare* popup = open(CSPopupShare::kPlaceStory);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible()) << "visible only after the capture";
    // One tick takes the picture. The popup is still hidden then, which is how it stays out of its
    // own capture.
    steps(1);
    const std::string path = popup->getScreenShotPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, engine::FileUtils::getInstance()->getWritablePath() + "screenshot.jpg");
    steps(10);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(opened_, 1) << "the owner's callback at the end of \"in\"";

    engine::Texture2D* cached = engine::TextureCache::getInstance()->getTextureForKey(path);
    ASSERT_NE(cached, nullptr);
    // Reads the bytes as they are on disk and decodes them here, to show that the file is an
    // ordinary image that other apps can open.
    engine::Data raw = engine::FileUtils::getInstance()->getRawDataFromFile(path);
    engine::Image captured;
    ASSERT_TRUE(captured.initWithImageData(raw.getBytes(), raw.getSize())) << "written plain";
    // JPEG loses detail, but decoding the same file twice gives the same pixels. Equality
    // therefore means that the cache holds this file's picture and not one left under the same
    // path by an earlier capture.
    EXPECT_EQ(cached->getImage().pixels(), captured.pixels()) << "the cached picture is the captured one";
    auto* captcha = dynamic_cast<engine::ui::ImageView*>(find(popup, "bg_captcha"));
    ASSERT_NE(captcha, nullptr);
    EXPECT_EQ(captcha->getTextureFile(), path);
    EXPECT_TRUE(captcha->isTextureLoaded());

    // the middle of the capture is the red screen, not the popup's window or shade
    const int w = captured.getWidth(), h = captured.getHeight();
    // Row h/2, column w/2, with 4 bytes a pixel. In a 640 x 1136 picture this is (568 * 640 + 320)
    // * 4 = 1455360. The cast makes the product be worked out in size_t, not int.
    const unsigned char* px = captured.getData() + (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
    // The layer is (230, 20, 20). The limits leave room for JPEG losses, while a shaded or covered
    // centre would miss at least one of them.
    EXPECT_GT(px[0], 180);
    EXPECT_LT(px[1], 80);
    EXPECT_LT(px[2], 80);
}

TEST_F(CSPopupShareTest, FailedCaptureShowsTheBoxRemovesThePopupAndGivesSharingBack) {
    begin(10, false);
    // The record of message boxes is shared, so it is emptied first; exactly one box must come
    // from this failure.
    engine::clearRecentMessageBoxes();
    engine::setScreenCaptureForcedFailure(true);
    CSPopupShare* popup = open(CSPopupShare::kPlaceStory);
    ASSERT_NE(popup, nullptr);
    steps(2);
    const std::vector<engine::MessageBoxRecord> boxes = engine::recentMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "スクリーンショットの取得に失敗しました");
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(childOf<CSPopupShare>(scene_), nullptr);
    // The owner's callback runs although "in" never played. Without it, an owner that waits for
    // the callback would stay blocked after a failure.
    EXPECT_EQ(opened_, 1) << "the owner may open the next popup";
    EXPECT_TRUE(GameManager::getInstance()->getCommonSvc()->getEnableToInterruptFlg());

    engine::setScreenCaptureForcedFailure(false);
    // A second popup with a working capture shows that the failure left nothing behind; the
    // counter goes from 1 to 2.
    CSPopupShare* next = open(CSPopupShare::kPlaceStory);
    ASSERT_NE(next, nullptr);
    steps(10);
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(opened_, 2);
}

TEST_F(CSPopupShareTest, ShareCompletedOnAJavaThreadEarnsTheFeverWhenClosed) {
    struct Case {
        const char* name;
        bool send;
    };
    // Both rounds open and close the same windows and differ only in the send button, so the fever
    // can be put down to the share alone.
    for (const Case c : {Case{"shared", true}, Case{"not shared", false}}) {
        // Empties the recorded calls, because the checks below compare whole lists.
        testjvm::reset();
        begin(10, false);
        CSPopupShare* popup = open(CSPopupShare::kPlaceStagePopup);
        ASSERT_NE(popup, nullptr) << c.name;
        steps(10);
        const std::string path = popup->getScreenShotPath();
        tapNode(find(popup, "btn_save"));
        EXPECT_EQ(calls("onSaveImageToPhotos"), std::vector<std::string>{"onSaveImageToPhotos|" + path})
            << c.name;

        tapNode(find(popup, "btn_twitter"));
        // The alert is a child of the scene, not of the popup. It has the popup's z order and was
        // added later, so it is drawn over it.
        auto* alert = childOf<CSCommonShareAlert>(scene_);
        ASSERT_NE(alert, nullptr) << c.name;
        EXPECT_EQ(alert->getLocalZOrder(), popup->getLocalZOrder());
        steps(10);  // "alert_show", then its buttons
        if (c.send) {
            tapNode(find(alert, "alert_button_send"));
            EXPECT_EQ(calls("onShareTwitter"),
                      std::vector<std::string>{"onShareTwitter|ぺるのにごはん #ゴーブル|" + path});
            deliver();
            // Finishing the share only notes that a reward is due. The fever itself starts when
            // the popup has closed, as checked further down.
            EXPECT_TRUE(food()->getIsShare()) << "the finished share reached the main thread";
        }
        // Sending doesn't close the alert here, so it is closed with cancel in both rounds before
        // the popup's own button is tapped.
        tapNode(find(alert, "alert_button_cancel"));
        steps(10);
        EXPECT_EQ(childOf<CSCommonShareAlert>(scene_), nullptr) << c.name;

        tapNode(find(popup, "btn_close"));
        EXPECT_FALSE(food()->getIsGivingFoodFever()) << c.name << ": only when \"out\" has ended";
        steps(10);
        EXPECT_EQ(childOf<CSPopupShare>(scene_), nullptr) << c.name;
        EXPECT_EQ(food()->getIsGivingFoodFever(), c.send) << c.name;
        // The note is used up when the popup closes, so one share can't start a second fever. In
        // the round without a share it was never set.
        EXPECT_FALSE(food()->getIsShare()) << c.name;
        // A share from the new-stage place leaves the daily share unspent.
        EXPECT_FALSE(GameManager::getInstance()->getPlayerEntity().is_daily_shared) << c.name;
        GameManager::destroy();
    }
}

TEST_F(CSPopupShareTest, AlertTextsByNetwork) {
    begin(10, false);
    struct Case {
        CSCommonShareAlert::kShareType type;
        const char* title;
        const char* text;
        const char* method;
    };
    // Facebook's field shows a fixed text in place of the share text passed to create(); the other
    // two show what was passed.
    const Case cases[] = {
        {CSCommonShareAlert::kShareTypeTwitter, "Twitter", "シェア文", "onShareTwitter"},
        {CSCommonShareAlert::kShareTypeFacebook, "Facebook", "Facebookに投稿", "onShareFacebook"},
        {CSCommonShareAlert::kShareTypeLine, "LINE", "シェア文", "onShareLine"},
    };
    for (const Case& c : cases) {
        testjvm::reset();
        CSCommonShareAlert* alert = CSCommonShareAlert::create(c.type, "/tmp/shot.jpg", "シェア文");
        ASSERT_NE(alert, nullptr) << c.title;
        scene_->addChild(alert, 3);
        // (320, 568) is the centre of the 640 x 1136 design area, and 640 / 960 shrinks the alert
        // to two thirds.
        EXPECT_EQ(alert->getPosition(), engine::Vec2(320.f, 568.f));
        EXPECT_FLOAT_EQ(alert->getScale(), 640.f / 960.f);
        EXPECT_EQ(label(find(alert, "alert_title")), c.title);
        ASSERT_NE(alert->getTextField(), nullptr);
        EXPECT_EQ(alert->getTextField()->getString(), c.text) << c.title;
        EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(find(alert, "alert_screenshot"))->getTextureFile(),
                  "/tmp/shot.jpg");
        // Replaces the text as a player would, so the call below must carry the field's present
        // content and not the text given to create().
        alert->getTextField()->setString("書きかえた");
        // Calls send() directly, so the case needs no opening animation and no tap. The call is
        // recorded as method, text and picture path, joined by "|".
        alert->send();
        EXPECT_EQ(calls(c.method),
                  std::vector<std::string>{std::string(c.method) + "|書きかえた|/tmp/shot.jpg"});
        alert->removeFromParent();
    }
}

}  // namespace

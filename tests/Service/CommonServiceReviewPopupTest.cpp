// The review request popup of the common service over the packed scene files: which button
// text it offers, what each answer records, and that every way out runs the caller's callback.
#include <string>
#include <vector>

#include "Base/ButtonVane.h"
#include "Base/FileScramble.h"
#include "Csb/CSPopupCommon.h"
#include "Service/CommonService.h"
#include "Service/ServiceTestSupport.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace {

using servicetest::writeMaster;

// One step is a thirtieth of a second, so steps(10) covers a third of a second and steps(30) a
// full one.
constexpr float kTick = 1.f / 30.f;

class CommonServiceReviewPopupTest : public servicetest::World {
protected:
    // The resource root and the read filter are set before a popup loads its scene file. The
    // test's scene is run and stepped once, so that it is in place when the service is asked to
    // show a popup on it. ButtonVane is reset through static calls, here, in TearDown and between
    // rounds, so that a press does not carry over.
    void SetUp() override {
        World::SetUp();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GORBLE_TEST_ASSETS_DIR);
        FileScramble::installReadFilter();
        engine::Device::clearOpenedURLs();
        writeWords("market://details?id=jp.example.game");
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        steps(1);
        ButtonVane::initBtn();
    }
    // Director and FileUtils are shared singletons, so the scene and the resource path set in
    // SetUp are undone before the base world goes.
    void TearDown() override {
        ButtonVane::initBtn();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
        World::TearDown();
    }

    void writeWords(const std::string& link) {
        writeMaster<SystemWordEntity>("system_word",
                                      {{"id", 'k'},
                                       {"review_popup_text", 't'},
                                       {"review_popup_ok", 't'},
                                       {"review_popup_no", 't'},
                                       {"review_popup_never", 't'},
                                       {"review_link_android", 't'}},
                                      {{"1", "レビューしてね", "する", "あとで", "しない", link}});
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(kTick);
    }
    // A tap at a design point (y up); the view's frame equals the design size.
    void tap(float x, float y) {
        // Touches count y from the top while the design point counts from the bottom, hence the
        // flip: a button at y 450 is touched at 1136 - 450 = 686.
        view_->handleTouchBegan(1, engine::Vec2(x, 1136.f - y));
        view_->handleTouchEnded(1, engine::Vec2(x, 1136.f - y));
    }
    // Looks at direct children of the scene and returns the first popup found. Rounds in a loop
    // must therefore let the old popup leave before the next one opens. Null means that no popup
    // is on the scene.
    CSPopupCommon* popupOnScene() const {
        for (engine::Node* child : scene_->getChildren())
            if (auto* popup = dynamic_cast<CSPopupCommon*>(child)) return popup;
        return nullptr;
    }
    // Opens the popup through the service and lets "in" end.
    CSPopupCommon* open(int* calls) {
        // The callback counts through the caller's pointer, so the int has to outlive the popup.
        // It is a counter and not a flag, so that a callback run twice would show.
        gm->getCommonSvc()->showReviewPopupIfEanble(7, scene_, [calls] { ++*calls; });
        steps(10);
        return popupOnScene();
    }
    // Brings each case to the same start: the words with this case's link, a started manager, the
    // popup enabled and nothing shown yet. The player is edited after start(), since the edit
    // works on the started game.
    void prepare(int cancelCount, const std::string& link = "market://details?id=jp.example.game") {
        writeWords(link);
        gm = start();
        editPlayer([&](PlayerEntity& p) {
            p.enable_review_popup = true;
            p.review_popup_cancel_count = cancelCount;
            p.review_popup_show_count = 0;
        });
    }

    GameManager* gm = nullptr;
    engine::Scene* scene_ = nullptr;
};

// Design points of the two answers: accepting on the left, refusing on the right, at one height.
// They follow the popup's layout and have to change with it.
constexpr float kYesX = 200, kNoX = 440, kButtonY = 450;

TEST_F(CommonServiceReviewPopupTest, RefusingTwiceSwitchesThePopupOff) {
    struct Case {
        int cancelCount;
        const char* secondButton;
        bool enabledAfter;
    };
    // The count before the tap decides the second button. With 0 earlier refusals it reads "あとで",
    // the tap makes the count 1 and the popup stays enabled. With 1 it reads "しない", the tap makes
    // it 2 and the popup is switched off; 3 behaves the same way and goes to 4.
    const Case cases[] = {{0, "あとで", true}, {1, "しない", false}, {3, "しない", false}};
    for (const Case& c : cases) {
        prepare(c.cancelCount);
        int calls = 0;
        CSPopupCommon* popup = open(&calls);
        ASSERT_NE(popup, nullptr) << c.cancelCount;
        EXPECT_EQ(popup->getComment(), "レビューしてね");
        EXPECT_TRUE(popup->isTwoButtons());
        EXPECT_EQ(popup->getBtnOkText()->getString(), "する");
        EXPECT_EQ(popup->getBtnCloseText()->getString(), c.secondButton) << c.cancelCount;
        // The show is counted when the popup opens, before an answer is given. While it is open
        // other interruptions are held off, and the callback has not run yet.
        EXPECT_EQ(gm->getPlayerEntity().review_popup_show_count, 1);
        EXPECT_FALSE(gm->getCommonSvc()->getEnableToInterruptFlg());
        EXPECT_EQ(calls, 0);

        tap(kNoX, kButtonY);
        // No step lies between the tap and this check, so the callback runs with the touch itself
        // and does not wait for the closing animation.
        EXPECT_EQ(calls, 1) << c.cancelCount;
        const PlayerEntity p = gm->getPlayerEntity();
        EXPECT_EQ(p.review_popup_cancel_count, c.cancelCount + 1);
        EXPECT_EQ(p.enable_review_popup, c.enabledAfter) << c.cancelCount;
        EXPECT_TRUE(engine::Device::getOpenedURLs().empty());
        steps(30);  // "out", then the press lock lets go
        EXPECT_EQ(popupOnScene(), nullptr);
        ButtonVane::initBtn();
    }
}

TEST_F(CommonServiceReviewPopupTest, AcceptingOpensTheStoreAndSwitchesThePopupOff) {
    struct Case {
        const char* link;
        bool opened;
    };
    // The market and https links are opened, the javascript and file links are not. In either case
    // the answer still counts: the callback runs once and the popup is switched off.
    const Case cases[] = {
        {"market://details?id=jp.example.game", true},
        {"https://play.example.com/store/apps/details?id=jp.example.game", true},
        {"javascript:alert(1)", false},
        {"file:///data/data/jp.example.game/gorble.db", false},
        {"", false},
    };
    for (const Case& c : cases) {
        prepare(0, c.link);
        engine::Device::clearOpenedURLs();
        int calls = 0;
        ASSERT_NE(open(&calls), nullptr) << c.link;
        tap(kYesX, kButtonY);
        EXPECT_EQ(calls, 1) << c.link;
        EXPECT_EQ(engine::Device::getOpenedURLs(),
                  c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{})
            << c.link;
        const PlayerEntity p = gm->getPlayerEntity();
        EXPECT_FALSE(p.enable_review_popup) << c.link;
        // Accepting is not a refusal, so the cancel count keeps the 0 set by prepare().
        EXPECT_EQ(p.review_popup_cancel_count, 0);
        steps(30);
        ButtonVane::initBtn();
    }
}

TEST_F(CommonServiceReviewPopupTest, SwitchedOffOrNowhereToShowRunsTheCallbackAtOnce) {
    prepare(0);
    CommonService* common = gm->getCommonSvc();

    editPlayer([](PlayerEntity& p) { p.enable_review_popup = false; });
    // Set to true first, so that the false read below shows that the service cleared it.
    common->setIsShowReviewPopup(true);
    int calls = 0;
    common->showReviewPopupIfEanble(7, scene_, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(common->getIsShowReviewPopup());
    EXPECT_EQ(popupOnScene(), nullptr);

    editPlayer([](PlayerEntity& p) { p.enable_review_popup = true; });
    // Enabled this time, but with no scene to show it on. The callback still runs at once, the
    // show count stays 0 and interruptions remain allowed, so the caller is not left waiting.
    common->showReviewPopupIfEanble(7, nullptr, [&calls] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(common->getEnableToInterruptFlg());
    EXPECT_EQ(gm->getPlayerEntity().review_popup_show_count, 0);
}

TEST_F(CommonServiceReviewPopupTest, MissingSceneFileStillAnswersTheCaller) {
    prepare(0);
    // Changed after prepare(), so that loading the popup is the step that fails. TearDown resets
    // FileUtils, which keeps this path out of the next test.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir_);  // no scene files here
    int calls = 0;
    gm->getCommonSvc()->showReviewPopupIfEanble(7, scene_, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(popupOnScene(), nullptr);
    EXPECT_TRUE(gm->getCommonSvc()->getEnableToInterruptFlg());
}

}  // namespace

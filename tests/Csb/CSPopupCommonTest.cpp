/*
 * Puts a CSPopupCommon on a running scene in a 640 x 1136 view and checks what it shows, which
 * callback a tap reaches and when the popup leaves the scene. The fixture brings up the director,
 * the view and the files before a test and takes the shared engine objects down after it. open()
 * creates a popup and ticks past its opening, tap() feeds in a touch and steps() moves time on.
 * The tests count ticks to land before or after the end of an animation, so a change to an
 * animation's length means working those counts out again.
 */
#include "Csb/CSPopupCommon.h"

#include <string>

#include <gtest/gtest.h>

#include "Base/ButtonVane.h"
#include "Base/FileScramble.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "Manager/GameManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace {

// One tick is 1/30 s, and the tick counts below follow from it: 10 ticks are about 0.33 s, 15
// ticks are 0.5 s.
constexpr float kTick = 1.f / 30.f;

class CSPopupCommonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion returns from SetUp at once. GoogleTest then skips the test body but
        // still runs TearDown, so TearDown must not rely on view_ or scene_ being set.
        ASSERT_TRUE(tempDir_.ok());
        dir_ = tempDir_.path();
        DatabaseFile::setDirectory(dir_);  // the widgets' base builds the game manager

        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GORBLE_TEST_ASSETS_DIR);
        // The resource root and the read filter are both in place before the first popup is
        // created, because creating one loads its scene file.
        FileScramble::installReadFilter();

        view_ = engine::GLView::create("popup-test");
        // With the frame the same size as the design area the scale is 1 and ShowAll adds no
        // borders. tap() relies on this to pass design points straight on as view coordinates.
        view_->setFrameSize(640, 1136);
        view_->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        director()->setOpenGLView(view_);
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
        director()->step(kTick);
        // This is a static call, so the button state belongs to the whole process. It is reset
        // here and again in TearDown so that a press in one test can't hold back a tap in the
        // next.
        ButtonVane::initBtn();
    }
    // The order matters: the director lets go of the scene first, then queued functions and
    // autoreleased objects are dropped, and the game manager goes after the widgets that made use
    // of it. The file and database paths are put back last.
    void TearDown() override {
        ButtonVane::initBtn();
        director()->reset();
        engine::MainThreadQueue::instance().clear();
        engine::AutoreleasePool::instance().drain();
        GameManager::destroy();
        engine::FileUtils::getInstance()->reset();
        DatabaseFile::setDirectory("");
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) director()->step(kTick);
    }
    // A tap at a design point (y up); the view's frame equals the design size.
    void tap(float x, float y) {
        // Touches count y from the top while design points count it from the bottom, so design y
        // 450 is sent as 1136 - 450 = 686. Both events use touch id 1 and the same point, with no
        // tick between them.
        view_->handleTouchBegan(1, engine::Vec2(x, 1136.f - y));
        view_->handleTouchEnded(1, engine::Vec2(x, 1136.f - y));
    }

    // A popup on the running scene, shown until "in" has ended.
    CSPopupCommon* open(const std::string& comment, bool twoButtons) {
        std::string text = comment;
        CSPopupCommon* popup = create_func<CSPopupCommon>::create(text, twoButtons);
        if (!popup) return nullptr;
        scene_->addChild(popup, 7);
        popup->getBtnOkText()->setString("はい");
        popup->getBtnCloseText()->setString("いいえ");
        popup->show();
        // 10 ticks are 0.33 s, which leaves a margin of about 4 ticks after the end of the
        // animation.
        steps(10);  // "in" lasts 0.2 s
        return popup;
    }
    static engine::Node* inGroup(CSPopupCommon* popup, const std::string& name) {
        return popup->getCsb()->getChildByName("window")->getChildByName("group")->getChildByName(name);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the game
    // manager that works in this directory.
    testsupport::TempDir tempDir_{"gorble-popup"};
    std::string dir_;
    engine::GLView* view_ = nullptr;
    engine::Scene* scene_ = nullptr;
};

TEST_F(CSPopupCommonTest, OneButtonShowsOnlyTheCentredCloseButton) {
    CSPopupCommon* popup = open("一行目\n二行目", false);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(inGroup(popup, "btn_yes")->isVisible());
    EXPECT_TRUE(inGroup(popup, "btn_no")->isVisible());
    // 320 is half the design width and also the midpoint of the two-button places, 200 and 440.
    // With one button the close button moves there from 440.
    EXPECT_FLOAT_EQ(inGroup(popup, "btn_no")->getPosition().x, 320.f);
    EXPECT_FLOAT_EQ(inGroup(popup, "btn_no")->getPosition().y, 450.f);  // as the file has it
    EXPECT_EQ(popup->getBtnCloseText()->getString(), "いいえ");

    int yes = 0, no = 0;
    popup->setOnTapYesBtnCB([&yes] { ++yes; });
    popup->setOnTapNoBtnCB([&no] { ++no; });
    tap(200, 450);  // where the yes button would be
    // The sum covers both counters at once: a tap on the hidden button's place must reach neither
    // callback.
    EXPECT_EQ(yes + no, 0);
    tap(320, 450);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
}

TEST_F(CSPopupCommonTest, CommentGoesToTheMiddleLabelOnly) {
    CSPopupCommon* popup = open("ほんとうに\nいいですか？", true);
    ASSERT_NE(popup, nullptr);
    auto* comment = dynamic_cast<engine::ui::Text*>(inGroup(popup, "Text_comment_02"));
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->getString(), "ほんとうに\nいいですか？");
    // The layout has three comment labels. The text goes whole, line break included, into the
    // second one, and the other two must be hidden so that nothing of theirs shows around it.
    EXPECT_FALSE(inGroup(popup, "Text_comment_01")->isVisible());
    EXPECT_FALSE(inGroup(popup, "Text_comment_03")->isVisible());
    EXPECT_TRUE(inGroup(popup, "btn_yes")->isVisible());
    EXPECT_FLOAT_EQ(inGroup(popup, "btn_no")->getPosition().x, 440.f);
}

// Creates the popup without open(), which sets both captions itself and would hide what create()
// leaves in them.
TEST_F(CSPopupCommonTest, LabelsStartEmpty) {
    std::string text = "x";
    CSPopupCommon* popup = create_func<CSPopupCommon>::create(text, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getBtnOkText()->getString(), "");
    EXPECT_EQ(popup->getBtnCloseText()->getString(), "");
}

TEST_F(CSPopupCommonTest, TwoButtonsRunOnlyTheTappedOnesCallbackAndClose) {
    struct Case {
        const char* name;
        float x;
        int yes;
        int no;
    };
    const Case cases[] = {{"yes", 200, 1, 0}, {"no", 440, 0, 1}};
    // Both rounds use the same scene, so a round has to end with its popup gone and the press lock
    // released before the next one starts.
    for (const Case& c : cases) {
        CSPopupCommon* popup = open("?", true);
        ASSERT_NE(popup, nullptr) << c.name;
        popup->retain();  // to look at it after it has left
        int yes = 0, no = 0;
        bool shownDuringCallback = false;
        popup->setOnTapYesBtnCB([&] {
            ++yes;
            shownDuringCallback = popup->getParent() != nullptr;
        });
        popup->setOnTapNoBtnCB([&] {
            ++no;
            shownDuringCallback = popup->getParent() != nullptr;
        });
        tap(c.x, 450);
        EXPECT_EQ(yes, c.yes) << c.name;
        EXPECT_EQ(no, c.no) << c.name;
        EXPECT_TRUE(shownDuringCallback) << c.name << ": the callback runs before the popup closes";
        EXPECT_NE(popup->getParent(), nullptr) << c.name << ": still there while \"out\" plays";
        // 10 frames at 60 per second are 0.17 s, or 5 ticks, so 12 ticks are well past the end.
        steps(12);  // "out" lasts 10 frames at 60 per second
        EXPECT_EQ(popup->getParent(), nullptr) << c.name;
        EXPECT_EQ(popup->getReferenceCount(), 1u) << c.name << ": only the test's reference is left";
        popup->release();
        // Together with the 12 ticks above, 27 ticks or 0.9 s have passed since the tap, so the
        // next round's tap is accepted.
        steps(15);  // the press lock lets go after 0.5 s
    }
}

TEST_F(CSPopupCommonTest, WithoutCallbacksATapOnlyCloses) {
    CSPopupCommon* popup = open("閉じるだけ", false);
    ASSERT_NE(popup, nullptr);
    tap(320, 450);
    steps(12);
    // The fixture adds nothing else to the scene, so a count of 0 means the popup has removed
    // itself even though no callback was set.
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(CSPopupCommonTest, MissingSceneFileGivesNoPopup) {
    // The temporary directory holds no scene files, so loading fails, and create() has to answer
    // with null instead of a popup without its nodes. TearDown resets the file utilities.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir_);
    std::string text = "x";
    EXPECT_EQ(create_func<CSPopupCommon>::create(text, false), nullptr);
}

}  // namespace

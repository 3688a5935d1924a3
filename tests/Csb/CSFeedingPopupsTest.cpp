// The popups of the feeding loop: video offers (counts, the failed-load path, the booster
// starts), the new stage (picture, jingle, share then close) and the costume won.

#include "Csb/CSClosetCostumePanel.h"
#include "Csb/CSClosetSuperMogTime.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Csb/CSPopupGivingFoodVideoOrbFever.h"
#include "Csb/CSPopupGivingFoodVideoSpecial.h"
#include "Csb/CSPopupStage.h"
#include "Csb/CsbNodes.h"
#include "Field/FeedingWorld.h"
#include "Service/CommonService.h"
#include "Service/GivingFoodService.h"
#include "engine/device/MessageBox.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

using feedingtest::FeedingWorld;

// Drives the feeding loop's popups by calling their tap handlers and show methods directly, then
// lets time pass with runFor() so that their animations can end. Outcomes are read from the player
// entity, the recorded message boxes and sounds, and whether the popup still has a parent. A popup
// that removes itself from the scene may lose its last reference there, so tests that look at it
// afterwards retain it first and release it at the end.
class FeedingPopupTest : public FeedingWorld {
protected:
    void SetUp() override {
        FeedingWorld::SetUp();
        CommonService::resetAdstirVideoFlags();
        scene_ = engine::Scene::create();
        runScene(scene_);
    }
    void TearDown() override {
        // The video flags are static and outlive the fixture, so they are reset on the way out as
        // well as on the way in, or a failed load set here would reach the next test.
        CommonService::resetAdstirVideoFlags();
        FeedingWorld::TearDown();
    }
    static engine::Node* group(BaseCsb* popup) { return CsbNodes::at(popup->getCsb(), {"window", "group"}); }
    static std::string textAt(BaseCsb* popup, std::initializer_list<const char*> path) {
        auto* text = dynamic_cast<engine::ui::Text*>(CsbNodes::at(group(popup), path));
        return text ? text->getString() : "<none>";
    }
    engine::Scene* scene_ = nullptr;
};

// Viewing takes one video from the count only if the last load succeeded: 1 left becomes 0. After
// a failed load the count stays at 2, a message box appears and the initialised flag ends up
// false, even if it was true before. With no videos left the button is locked, and a stored count
// of -2 is put right to 0.
TEST_F(FeedingPopupTest, OrbFeverOfferSpendsAVideoOnlyWhenOneStarts) {
    struct Case {
        const char* what;
        int videosLeft;
        bool loadFailed;
        bool initialised;
        bool locked;
        int leftAfter;
        bool failureBox;
        bool initialisedAfter;
    } cases[] = {
        {"one left", 1, false, false, false, 0, false, false},
        {"none left", 0, false, false, true, 0, false, false},
        {"negative count corrected", -2, false, false, true, 0, false, false},
        {"load failed, initialised", 2, true, true, false, 2, true, false},
        {"load failed, not initialised", 2, true, false, false, 2, true, false},
    };
    startAt(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recorded boxes add up across cases, so they are cleared to make sure that a box seen
        // below belongs to this case.
        engine::MessageBox::clearRecent();
        CommonService::resetAdstirVideoFlags();
        CommonService::applyAdCode(c.loadFailed ? 101 : 100);  // the last load failed or succeeded
        CommonService::setAdstirVideoInitialized(c.initialised);
        editPlayer([&](PlayerEntity& p) { p.available_video_count = c.videosLeft; });
        CSPopupGivingFoodVideoOrbFever* popup = CSPopupGivingFoodVideoOrbFever::create();
        ASSERT_NE(popup, nullptr);
        popup->retain();  // kept past its own removal, to look at it
        scene_->addChild(popup);
        // The label shows the corrected count, so -2 left reads as 0 before the slash.
        EXPECT_EQ(textAt(popup, {"Text_number_02"}),
                  std::to_string(std::max(c.videosLeft, 0)) + "/" +
                      std::to_string(GameManager::getInstance()->getCommonSvc()->getVideoCount()));
        engine::ui::Button* viewing = popup->getButton(0);
        ASSERT_NE(viewing, nullptr);
        EXPECT_EQ(!viewing->isEnabled(), c.locked);
        if (!c.locked) popup->onTapViewing();
        // Locked cases are never tapped, so the change from -2 to 0 has to happen while the popup
        // is being set up.
        EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().available_video_count, c.leftAfter);
        EXPECT_EQ(!engine::MessageBox::recent().empty(), c.failureBox);
        EXPECT_EQ(CommonService::getAdstirVideoInitialized(), c.initialisedAfter);
        runFor(0.6f);
        // Tapping closes the offer within 0.6 s, after a failed load as well as after a started
        // video. A locked offer is still in the scene.
        EXPECT_EQ(popup->getParent() == nullptr, !c.locked);
        // A locked popup is taken out by hand so that the next case does not share the scene with
        // it. The release() after it gives back the reference taken by retain().
        if (popup->getParent()) popup->removeFromParent();
        popup->release();
    }
}

// Three offers in a row are viewed with one video left. The count stays at 1, the button is
// enabled each time, and every popup closes after its tap.
TEST_F(FeedingPopupTest, SpecialOfferNeverSpendsAVideo) {
    startAt(10);
    editPlayer([](PlayerEntity& p) { p.available_video_count = 1; });
    for (int i = 0; i < 3; ++i) {
        CSPopupGivingFoodVideoSpecial* popup = CSPopupGivingFoodVideoSpecial::create();
        ASSERT_NE(popup, nullptr);
        popup->retain();  // kept past its own removal, to look at it
        scene_->addChild(popup);
        EXPECT_TRUE(popup->getButton(0)->isEnabled());
        EXPECT_EQ(textAt(popup, {"Text_comment_02"}), "special?");
        popup->onTapViewing();
        runFor(0.6f);
        EXPECT_EQ(popup->getParent(), nullptr);
        popup->release();
    }
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().available_video_count, 1);
}

TEST_F(FeedingPopupTest, BoosterStartsInTurnAndTheOfferStaysOpen) {
    startAt(10);
    CSPopupGivingFoodVideoOrbFever* popup = CSPopupGivingFoodVideoOrbFever::create();
    ASSERT_NE(popup, nullptr);
    // No retain() here: the popup is expected to stay in the scene, and the scene's reference
    // keeps it alive.
    scene_->addChild(popup);
    popup->startSuperMogTime(GivingFoodService::kSuperMogTime30);
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().super_mog_time_type, 0);
    // Moves the clock so that the two starts have different times. Without it the check on
    // super_mog_time_started_at could not tell the second start from the first.
    setNow(now_ + 10);
    popup->startSuperMogTime(GivingFoodService::kSuperMogTime90);
    const PlayerEntity player = GameManager::getInstance()->getPlayerEntity();
    EXPECT_EQ(player.super_mog_time_type, 1);
    EXPECT_EQ(player.super_mog_time_started_at, now_);
    EXPECT_TRUE(GameManager::getInstance()->getGivingFoodSvc()->getIsSuperMogTimeEffect());
    runFor(0.5f);
    EXPECT_EQ(popup->getParent(), scene_);
}

// Grades are padded to two digits and longer ones are left whole: 7 gives 07, 123 stays 123. The
// function is static and works on the number alone, so no fixture is needed.
TEST(CSPopupStagePicture, NamedByTheGradeWithAtLeastTwoDigits) {
    struct Case {
        int grade;
        const char* picture;
    } cases[] = {{7, "background/bg_stage/bg_stage_07.jpg"},
                 {12, "background/bg_stage/bg_stage_12.jpg"},
                 {123, "background/bg_stage/bg_stage_123.jpg"}};
    for (const Case& c : cases) EXPECT_EQ(CSPopupStage::stagePicture(c.grade), c.picture);
}

// Sharing runs its callback and leaves the popup open. Closing plays "out" first, then runs the
// hide callback while the popup is still in the scene, and removes it last.
TEST_F(FeedingPopupTest, StagePopupSharesThenClosesWithTheHideCallbackAfterOut) {
    startAt(10, 2);
    CSPopupStage* popup = CSPopupStage::create();
    ASSERT_NE(popup, nullptr);
    scene_->addChild(popup);
    EXPECT_EQ(textAt(popup, {"grade", "Text_stage"}), "stage two");
    EXPECT_EQ(textAt(popup, {"grade", "Text_grade"}), "Grade 2");
    EXPECT_EQ(CsbNodes::at(group(popup), {"stage_mask", "Node_1"})->getChildrenCount(), 1u);
    int shares = 0, hides = 0;
    popup->setShareCB([&] { ++shares; });
    popup->setHideCB([&] {
        ++hides;
        EXPECT_EQ(popup->getParent(), scene_);  // runs after "out", before the removal
    });
    popup->show();
    EXPECT_EQ(effectsEndingWith("se_new_release.mp3"), 1u);
    // The popup leaves the scene after the close, and its parent is still read after that.
    popup->retain();
    popup->onTapShare();
    runFor(1.f);
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(popup->getParent(), scene_);
    popup->onTapClose();
    // The tap only begins the closing, so the callback must not have run when onTapClose()
    // returns.
    EXPECT_EQ(hides, 0);
    runFor(1.f);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
    popup->release();

    // a grade without a picture or a name still builds
    editPlayer([](PlayerEntity& p) { p.grade = 99; });
    // The grade is read when a popup is created, so a second one is needed to see the change to
    // 99.
    CSPopupStage* bare = CSPopupStage::create();
    ASSERT_NE(bare, nullptr);
    // The empty string means the label is there but has no stage name to show.
    EXPECT_EQ(textAt(bare, {"grade", "Text_stage"}), "");
}

// Both buttons only report through their callbacks. The popup stays in the scene until its owner
// calls playOut(), which plays the way out and then removes it.
TEST_F(FeedingPopupTest, CostumeWonPopupReportsAndNeverClosesItself) {
    startAt(10);
    struct Case {
        bool jingle;
        std::size_t sounds;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jingle);
        // Clears the sounds recorded so far, so the count below covers this round only.
        engine::AudioEngine::getInstance()->reset();
        CSPopupCostumeGet* popup = CSPopupCostumeGet::create(3);
        ASSERT_NE(popup, nullptr);
        popup->retain();  // kept past its own removal, to look at it
        scene_->addChild(popup);
        EXPECT_FALSE(CsbNodes::at(group(popup), {"reality_icon"})->isVisible());
        ASSERT_NE(popup->getCSClosetCostumePanel(), nullptr);
        EXPECT_FLOAT_EQ(popup->getCSClosetCostumePanel()->getGlobalZOrder(),
                        CSPopupCostumeGet::kPanelGlobalZ);
        int changes = 0, closes = 0;
        popup->setOnTapCostumeChangeCB([&] { ++changes; });
        popup->setOnTapCloseCB([&] { ++closes; });
        popup->show(c.jingle);
        EXPECT_EQ(effectsEndingWith("se_new_release.mp3"), c.sounds);
        steps(2);
        // Without the jingle the "in" animation is already playing after two ticks. With it the
        // animation is held back, and has begun by the time the further 1.3 s have passed.
        EXPECT_EQ(playing(popup) == "in", !c.jingle);
        runFor(1.3f);
        EXPECT_EQ(playing(popup), "in");
        popup->onTapCostumeChange();
        popup->onTapClose();
        runFor(1.f);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(closes, 1);
        // A full second after both taps the popup is still there, so neither tap closes it.
        EXPECT_EQ(popup->getParent(), scene_);
        popup->playOut();
        runFor(1.f);
        EXPECT_EQ(popup->getParent(), nullptr);
        popup->release();
    }
}

}  // namespace

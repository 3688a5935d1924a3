// The feeding screen stepped by hand: its enter steps by tutorial phase, the leaving steps,
// video rewards arriving between ticks, the pending video offer, the new-stage popup, the
// story move of a full gauge and the time-away stamp.

#include "Base/GameEvents.h"
#include "Csb/CSGivingFoodBtnPuzzle.h"
#include "Csb/CSGivingFoodFooter.h"
#include "Csb/CSGivingFoodHeader.h"
#include "Csb/CSGivingFoodRewardBanner.h"
#include "Csb/CSPopupCommon.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Csb/CSPopupGivingFoodVideoSpecial.h"
#include "Csb/CSPopupSetting.h"
#include "Csb/CSPopupShare.h"
#include "Csb/CSPopupStage.h"
#include "Csb/CSPopupTutorial.h"
#include "DataModel/DAO/PlayerDAO.h"
#include "Field/FeedingWorld.h"
#include "Field/GivingFoodField.h"
#include "Scene/GivingFoodScene.h"
#include "Scene/SceneFactory.h"
#include "Service/CommonService.h"
#include "Service/CostumeService.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "Service/StoryService.h"
#include "engine/render/Label.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

using feedingtest::FeedingWorld;

// Fixture for tests that step one screen by hand. The log and the video flags are shared by the
// whole process, so SetUp clears both; otherwise logged() could match a line from an earlier test,
// or a video result left there could be taken up by this one.
class FeedingScreenTest : public FeedingWorld {
protected:
    void SetUp() override {
        FeedingWorld::SetUp();
        engine::Log::instance().clear();
        CommonService::resetAdstirVideoFlags();
    }

    // Prepares the player and builds the screen in one go. A test that must change the player or a
    // service between the two calls startAt() itself and then enterAgain().
    GivingFoodScene* enter(int phase, int grade = 1) {
        startAt(phase, grade);
        return enterAgain();
    }
    // Builds and runs a screen on the player data as it stands. createScene() may give null, which
    // is then returned without running anything, so callers assert on the result before they use
    // it.
    GivingFoodScene* enterAgain() {
        screen_ = GivingFoodScene::createScene();
        if (screen_) runScene(screen_);
        return screen_;
    }
    static bool logged(const std::string& text) { return engine::Log::instance().contains(text); }

    // Borrowed pointer: nothing here retains or releases it, and enterAgain() overwrites it, with
    // null when creation fails.
    GivingFoodScene* screen_ = nullptr;
};

// Phases 2 and 5 are inside the tutorial and get rewound to 1, where ten foods lie and both
// buttons are off. Phase 8 is kept as it is, with eleven foods and both buttons on.
TEST_F(FeedingScreenTest, EnterStepsFollowTheTutorialPhase) {
    struct Case {
        int phase;
        int phaseAfter;  // after the rewind
        std::size_t foods;
        bool digestEnabled;
        bool settingEnabled;
    } cases[] = {
        {1, 1, 10, false, false},
        {2, 1, 10, false, false},
        {5, 1, 10, false, false},
        {8, 8, 11, true, true},  // the service lets food_count_max + 1 lie   {10, 10, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase);
        // A new manager and new tables for every case, so the foods, orbs and phase of the
        // previous turn cannot leak into the counts below.
        GameManager::destroy();
        managertest::initPlayerTables();
        startAt(c.phase);
        // One orb is stored before the screen is built, so the mog count of zero expected at phase
        // 1 is not merely that of an untouched start.
        GameManager::getInstance()->getOrbSvc()->addOrbInfo(1, 320, 1300);
        ASSERT_NE(enterAgain(), nullptr);
        GivingFoodField* field = screen_->getGivingFoodField();
        EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().tutorial_phase, c.phaseAfter);
        EXPECT_EQ(field->getFoods().size(), c.foods);
        // The field's nodes and the service's records are counted separately, because the two must
        // stay in step.
        EXPECT_EQ(recordIds().size(), c.foods);
        if (c.phaseAfter == 1) {
            EXPECT_EQ(mogCount(), 0u);
            EXPECT_EQ(field->getFoodCount(), 0);
            // The first food of the tutorial has a fixed place: 640 * 4 / 5 - 50 gives x = 462, at
            // y = 350.
            EXPECT_EQ(field->getFoods().front()->getPosition(), engine::Vec2(640.f * 4 / 5 - 50, 350));
        }
        // The cast gives null both for a missing child and for one of another type, so the single
        // assert on the two buttons covers either failure.
        auto* digest = dynamic_cast<engine::ui::Button*>(
            screen_->getCSGivingFoodFooter()->getCSGivingFoodBtnPuzzle()->getCsb()->getChildByName(
                "btn_puzzle"));
        auto* setting = dynamic_cast<engine::ui::Button*>(
            screen_->getCSGivingFoodHeader()->getCsb()->getChildByName("btn_setting"));
        ASSERT_TRUE(digest && setting);
        // The enabled states are read after two ticks, so the check is on what the running screen
        // settles on and not on how the buttons were created.
        steps(2);
        EXPECT_EQ(digest->isEnabled(), c.digestEnabled);
        EXPECT_EQ(setting->isEnabled(), c.settingEnabled);
        EXPECT_FALSE(field->getIsShowNextTutorial());
        EXPECT_TRUE(GameManager::getInstance()->getOrbSvc()->getIsShowDigestVideoPopup());
        resetStage();
    }
}

// A name with a directory in it is dropped entirely, leaving just the folder in the logged path,
// while a bare name is appended to the folder. None of the three images exists, so every case ends
// in the same kind of log line and can be told apart by its path. The closing quote in the
// expected text matters: without it the folder alone would match any path below it.
TEST_F(FeedingScreenTest, GradeBackgroundIsTakenOnlyAsABareName) {
    struct Case {
        const char* bgImage;
        const char* loggedPath;
    } cases[] = {{"../../tutorial/missing.png", "background/giving_food/\""},
                 {"/etc/missing.png", "background/giving_food/\""},
                 {"bg_missing.png", "background/giving_food/bg_missing.png\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bgImage);
        Params params;
        params.gradeBgImage = c.bgImage;
        // The masters must be rewritten before enter(), since the screen reads its grade
        // background while it is being built.
        writeFeedingMasters(params);
        // The first two cases expect the same text, so without this the second could pass on the
        // line of the first.
        engine::Log::instance().clear();
        ASSERT_NE(enter(10), nullptr);
        EXPECT_TRUE(logged(std::string("no background \"") + c.loggedPath));
    }
}

// Follows doBeforeMoveScene() through all its effects: record ids, time stamp, service flag,
// stored rows, the move itself and the latch against a second one.
TEST_F(FeedingScreenTest, LeavingRenumbersStampsSavesAndMoves) {
    ASSERT_NE(enter(10), nullptr);
    GivingFoodField* field = screen_->getGivingFoodField();
    for (float x : {100.f, 540.f, 100.f})
        field->addFood(1, engine::Vec2(x, x == 100.f ? 350.f : 600.f), false);
    // Three foods were added and the first record is taken out, so two records are left. Leaving
    // has to number them 0 and 1 again, whatever ids they had.
    GameManager::getInstance()->getGivingFoodSvc()->removeGivingFoodsInfo({recordIds().front()});
    // The clock moves on after the entry, so a stamp taken on entering would not equal the
    // expected one.
    setNow(now_ + 50);
    screen_->doBeforeMoveScene(SceneFactory::kSceneDigest);
    EXPECT_EQ(recordIds(), (std::vector<int>{0, 1}));
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().last_played_giving_food_scene_at, now_);
    EXPECT_TRUE(GameManager::getInstance()->getGivingFoodSvc()->getIsOtherSceneMove());
    // Read back through the DAO, because the entities in memory would look right even if nothing
    // had been saved.
    std::vector<PlayerGivingFoodEntity> stored;
    PlayerDAO<PlayerGivingFoodEntity>::getInstance()->getAllEntityDataList(stored);
    EXPECT_EQ(stored.size(), 2u);
    PlayerEntity player;
    PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, player);
    EXPECT_EQ(player.last_played_giving_food_scene_at, now_);
    EXPECT_TRUE(logged("next screen: DigestScene"));
    EXPECT_TRUE(screen_->isMoveLatched());
    // The line of the first move has to go, or the check below would find it and fail.
    engine::Log::instance().clear();
    screen_->doBeforeMoveScene(SceneFactory::kSceneCloset);  // latched: no second move
    EXPECT_FALSE(logged("next screen"));
}

// The stop event is sent by hand and no leaving method is called, so the new stamp can only come
// from the screen's reaction to that event.
TEST_F(FeedingScreenTest, BackgroundStampsTheTimeAwayOnTheScreen) {
    ASSERT_NE(enter(10), nullptr);
    setNow(now_ + 600);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        EVENT_CUSTOM_STOP_COMMON_SCHEDULER);
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().last_played_giving_food_scene_at, now_);
}

// A video result arrives in two stages: applyAdCode() merely notes it, and the next tick pays it
// out according to the video type the popup had set. The food count therefore stays at zero right
// after the call and becomes one after a single step.
TEST_F(FeedingScreenTest, SpecialFoodRewardArrivesAtTheNextTick) {
    editPlayer([](PlayerEntity&) {});
    ASSERT_NE(enter(10), nullptr);
    screen_->showVideoPopupSpecial();
    ASSERT_EQ(screen_->getVideoType(), GivingFoodScene::kVideoTypeSpecial);
    steps(1);
    CommonService::applyAdCode(105);  // between ticks
    EXPECT_TRUE(screen_->getGivingFoodField()->getFoods().empty());
    steps(1);
    ASSERT_EQ(screen_->getGivingFoodField()->getFoods().size(), 1u);
    // The reward may be any of the three special foods, so the test takes the id the screen chose
    // and checks the notice text against it.
    const int special = screen_->getSpecialFoodId();
    EXPECT_TRUE(special == feedingtest::kGold || special == feedingtest::kSilver ||
                special == feedingtest::kBronze);
    // The notice hangs on the wrap node, not directly on the screen, so that is where to search
    // for it.
    const auto notices = childrenOf<CSPopupCommon>(screen_->getWrapNode());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->getComment(), "you got food" + std::to_string(special) + "!");
    EXPECT_EQ(notices[0]->getBtnCloseText()->getString(), "close");
    steps(1);
    EXPECT_FALSE(screen_->getCSGivingFoodRewardBanner()->isVisible());
    // Paying the reward also pushes the next video offer 600 beyond the current time.
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().next_video_ad_will_displaye_at, now_ + 600);
}

// The same code 105 as for the special food, but the pending type is orb fever, so the tick starts
// the fever and moves to the digestion instead of adding food. The fever must be off until that
// tick, which shows that the call itself changes nothing in the orb service.
TEST_F(FeedingScreenTest, OrbFeverRewardMovesToTheDigestionWithItsFever) {
    ASSERT_NE(enter(10), nullptr);
    screen_->showVideoPopupOrbFever();
    CommonService::applyAdCode(105);
    EXPECT_FALSE(GameManager::getInstance()->getOrbSvc()->getIsOrbFever());
    steps(1);
    EXPECT_TRUE(GameManager::getInstance()->getOrbSvc()->getIsOrbFever());
    EXPECT_FALSE(GameManager::getInstance()->getOrbSvc()->getIsShowDigestVideoPopup());
    EXPECT_TRUE(logged("next screen: DigestScene"));
}

// A failed start has to cope with an offer that is still open and with one that its own button has
// already removed. Both cases run on the same screen, so the second also shows that a new offer
// can be opened after a failure.
TEST_F(FeedingScreenTest, FailedVideoStartClosesThePendingOfferOnce) {
    struct Case {
        const char* what;
        bool closedItself;
    } cases[] = {{"offer still open", false}, {"offer already closed by its button", true}};
    ASSERT_NE(enter(10), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen_->showVideoPopupSpecial();
        auto* popup = dynamic_cast<CSPopupGivingFoodVideoSpecial*>(screen_->getVideoPopup());
        ASSERT_NE(popup, nullptr);
        // Kept alive by the test, since getParent() is asked after the popup has left the tree and
        // the screen has let go of it.
        popup->retain();
        runFor(0.5f);
        if (c.closedItself) {
            // The button closes the offer by itself; once its parent is null, the failure code
            // meets a popup that is already gone.
            popup->onTapViewing();
            runFor(0.5f);
            ASSERT_EQ(popup->getParent(), nullptr);
        }
        CommonService::applyAdCode(103);
        // No tick lies between the code and this check: a failure is handled inside the call,
        // whereas a reward waits for the next tick. The node itself gets another half second to
        // leave the tree.
        EXPECT_EQ(screen_->getVideoPopup(), nullptr);
        runFor(0.5f);
        EXPECT_EQ(popup->getParent(), nullptr);
        EXPECT_TRUE(childrenOf<CSPopupGivingFoodVideoSpecial>(screen_).empty());
        popup->release();
    }
}

// The service flag is raised after startAt() and before the screen exists, because building the
// screen reads and lowers it. The field stays held from then until the closing animation has
// ended.
TEST_F(FeedingScreenTest, NewStagePopupHoldsTheFieldUntilClosed) {
    startAt(10, 2);
    GameManager::getInstance()->getStorySvc()->setIsShowStagePopup(true);
    ASSERT_NE(enterAgain(), nullptr);
    CSPopupStage* popup = screen_->getCSPopupStage();
    ASSERT_NE(popup, nullptr);
    popup->retain();  // kept past its own removal, to look at it
    EXPECT_EQ(popup->getParent(), screen_);
    EXPECT_EQ(popup->getLocalZOrder(), GivingFoodScene::kPopupZOrder);
    EXPECT_FALSE(GameManager::getInstance()->getStorySvc()->getIsShowStagePopup());
    EXPECT_TRUE(screen_->getGivingFoodField()->getIsShowPopup());
    EXPECT_EQ(effectsEndingWith("se_new_release.mp3"), 1u);
    // The opening animation is delayed: it is not yet playing at 1.2 s and is playing at 1.4 s, so
    // its start must fall between these two.
    runFor(1.2f);
    EXPECT_NE(playing(popup), "in");
    runFor(0.2f);
    EXPECT_EQ(playing(popup), "in");
    popup->onTapClose();
    EXPECT_TRUE(screen_->getGivingFoodField()->getIsShowPopup());  // until "out" has played
    runFor(1.f);
    EXPECT_FALSE(screen_->getGivingFoodField()->getIsShowPopup());
    EXPECT_EQ(popup->getParent(), nullptr);
    popup->release();
    // The screen must forget its pointer as well, or it would keep one to a popup that has been
    // released.
    EXPECT_EQ(screen_->getCSPopupStage(), nullptr);
}

// The limit is inclusive: at grade 1, 2000 kcal moves to the story and 1999 does not. Grade 3 is
// the last stage and has no story to go on to.
TEST_F(FeedingScreenTest, FullGaugeMovesToTheStoryExceptAtTheLastStage) {
    struct Case {
        int grade;
        std::uint64_t calories;
        bool moves;
    } cases[] = {{1, 2000, true}, {1, 1999, false}, {3, 0, false}, {2, 5000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "grade " << c.grade << ", " << c.calories << " kcal");
        GameManager::destroy();
        managertest::initPlayerTables();
        startAt(10, c.grade);
        // The calories go in between startAt() and the entry, which is why enter() cannot be used
        // here.
        editPlayer([&](PlayerEntity& p) { p.digest_calory = c.calories; });
        engine::Log::instance().clear();
        ASSERT_NE(enterAgain(), nullptr);
        // The move comes about a second after the entry: nothing at 0.9 s, and the log line by 1.1
        // s.
        runFor(0.9f);
        EXPECT_FALSE(logged("StoryScene"));
        runFor(0.2f);
        EXPECT_EQ(logged("next screen: StoryScene"), c.moves);
        resetStage();
    }
}

// The footer follows the game mode at the next tick and not when the mode is set, hence a step
// after each change. Fever hides it and normal mode brings it back.
TEST_F(FeedingScreenTest, FooterShowsOnlyInNormalModeAndCountsWaitingMogs) {
    ASSERT_NE(enter(10), nullptr);
    GivingFoodField* field = screen_->getGivingFoodField();
    // Forty orbs go to the service and the same number to the field, so both sources agree on the
    // 40 the footer should print.
    for (int i = 0; i < 40; ++i) GameManager::getInstance()->getOrbSvc()->addOrbInfo(1, 320, 1300);
    field->setFoodCount(40);
    steps(1);
    auto* text = screen_->getCSGivingFoodFooter()->getCSGivingFoodBtnPuzzle()->getFoodCount1();
    EXPECT_EQ(text->getString(), "40");
    field->setGameModeType(GivingFoodField::kGameModeFever);
    steps(1);
    EXPECT_FALSE(screen_->getCSGivingFoodFooter()->isVisible());
    field->setGameModeType(GivingFoodField::kGameModeNormal);
    steps(1);
    EXPECT_TRUE(screen_->getCSGivingFoodFooter()->isVisible());
}

}  // namespace

namespace {

class FeedingTutorialEndTest : public FeedingWorld {};

// Walks the end of the tutorial: page 8, page 9, the costume popup, then the move to the closet.
// The waits between taps let each page's animation finish before the next tap.
TEST_F(FeedingTutorialEndTest, TheLastPageGivesTheCostumeAndPuttingItOnLeavesForTheCloset) {
    writeCostumes({{"1", "0", "0", "0", "0", "0", "0", "1", "0", "0", "0", "1.0.0"},
                   {"5", "0", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1.0.0"}});
    // The close flag is set on page 9 alone, so the first tap turns the page and the second one
    // closes the popup.
    servicetest::writeMaster<TutorialEntity>(
        "tutorial", {{"id", 'k'}, {"word", 't'}, {"image", 't'}, {"close_flag", 'i'}},
        {{"8", "page 8", "", "0"}, {"9", "page 9", "", "1"}});
    startAt(8);
    GivingFoodScene* screen = GivingFoodScene::createScene();
    ASSERT_NE(screen, nullptr);
    runScene(screen);
    CSPopupTutorial* page = nullptr;
    for (engine::Node* child : screen->getChildren())
        if (auto* p = dynamic_cast<CSPopupTutorial*>(child)) page = p;
    ASSERT_NE(page, nullptr);
    runFor(0.5f);
    page->onTapNext(nullptr, engine::ui::Widget::TouchEventType::Ended);  // page 8 -> 9
    runFor(0.5f);
    page->onTapNext(nullptr, engine::ui::Widget::TouchEventType::Ended);  // page 9 closes
    runFor(1.f);
    // The costume popup is a child of the wrap node, whereas the tutorial page was a direct child
    // of the screen.
    CSPopupCostumeGet* won = nullptr;
    for (engine::Node* child : screen->getWrapNode()->getChildren())
        if (auto* p = dynamic_cast<CSPopupCostumeGet*>(child)) won = p;
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->getCostumeId(), 5);
    EXPECT_EQ(won->getLocalZOrder(), GivingFoodScene::kPopupZOrder);
    EXPECT_TRUE(GameManager::getInstance()->getCostumeSvc()->isGetCostume(5));
    // Closing the last page takes the phase from 8 straight to 10, and the costume is already
    // owned before the player taps anything on the popup.
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().tutorial_phase, 10);
    EXPECT_TRUE(screen->getGivingFoodField()->getIsShowPopup());
    // Cleared so that the move to the closet found below can only come from the tap.
    engine::Log::instance().clear();
    won->onTapCostumeChange();
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().equipment_costume_id, 5);
    EXPECT_TRUE(screen->getClosetTab());
    EXPECT_TRUE(engine::Log::instance().contains("next screen: ClosetScene"));
}

}  // namespace

namespace {

// Every test here starts on a running screen at phase 10. The assert in SetUp ends the test before
// its body when no screen could be made, so the bodies use screen_ without checking it.
class FeedingSharingTest : public FeedingWorld {
protected:
    void SetUp() override {
        FeedingWorld::SetUp();
        // Anything written to the writable path, such as a captured image, lands in the test's own
        // directory.
        engine::FileUtils::getInstance()->setWritablePath(dir_ + "/");
        startAt(10);
        screen_ = GivingFoodScene::createScene();
        ASSERT_NE(screen_, nullptr);
        runScene(screen_);
    }
    void TearDown() override {
        // The forced failure is a global switch. TearDown runs even when an assert has cut a test
        // short, so the switch cannot stay on for the next one.
        engine::setScreenCaptureForcedFailure(false);
        FeedingWorld::TearDown();
    }
    // Looks at direct children of the screen only; each comparison adds 0 or 1 to the count.
    std::size_t sharePopups() const {
        std::size_t n = 0;
        for (engine::Node* child : screen_->getChildren()) n += dynamic_cast<CSPopupShare*>(child) != nullptr;
        return n;
    }
    GivingFoodScene* screen_ = nullptr;
};

// The first call takes the sharing permission away, so the second returns without opening
// anything. The permission comes back once the opening animation is over, while the popup is still
// on the screen.
TEST_F(FeedingSharingTest, TwoQuickTapsOpenOneSharePopup) {
    screen_->showSharePopup(0);
    screen_->showSharePopup(0);
    EXPECT_EQ(sharePopups(), 1u);
    EXPECT_FALSE(screen_->getIsShareAllowed());
    runFor(1.f);
    EXPECT_TRUE(screen_->getIsShareAllowed());  // its "in" has ended
    EXPECT_NE(screen_->getCSPopupShare(), nullptr);
}

// A failure must return the permission and leave no popup behind, or sharing would stay blocked
// for the rest of the visit. The last call proves it by opening a popup normally.
TEST_F(FeedingSharingTest, AFailedCaptureGivesSharingBack) {
    engine::setScreenCaptureForcedFailure(true);
    screen_->showSharePopup(0);
    runFor(0.2f);
    EXPECT_TRUE(screen_->getIsShareAllowed());
    EXPECT_EQ(sharePopups(), 0u);
    EXPECT_EQ(screen_->getCSPopupShare(), nullptr);
    engine::setScreenCaptureForcedFailure(false);
    screen_->showSharePopup(0);
    EXPECT_EQ(sharePopups(), 1u);
}

// This way out skips doBeforeMoveScene(), which would have set both the stamp and the other-scene
// flag. The value 123 is an easily recognised stamp that must survive.
TEST_F(FeedingSharingTest, SettingsDataTransferLeavesWithoutTheStampOrTheSave) {
    editPlayer([](PlayerEntity& p) { p.last_played_giving_food_scene_at = 123; });
    screen_->showSettingPopup();
    CSPopupSetting* popup = screen_->getCSPopupSetting();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), GivingFoodScene::kPopupZOrder);
    engine::Log::instance().clear();
    // The callback is taken from the popup and called directly, with no tap on its button.
    popup->getDataMigrationCB()();
    EXPECT_TRUE(engine::Log::instance().contains("next screen: DataMigrationScene"));
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().last_played_giving_food_scene_at, 123);
    EXPECT_FALSE(GameManager::getInstance()->getGivingFoodSvc()->getIsOtherSceneMove());
}

}  // namespace

namespace {

class FeedingCostumeLabelsTest : public FeedingWorld {};

// The bonuses 1.5, 2.25, 3 and 5 all differ, so a line that read the wrong column would show the
// wrong number. Each is printed with two decimals, 3 becoming 3.00.
TEST_F(FeedingCostumeLabelsTest, SevenLinesOfTheEquippedCostumesBonuses) {
    writeCostumes({{"4", "1.5", "2.25", "3", "4", "5", "0", "1", "0", "0", "0", "1.0.0"}});
    startAt(10);
    editPlayer([](PlayerEntity& p) { p.equipment_costume_id = 4; });
    GivingFoodScene* screen = GivingFoodScene::createScene();
    ASSERT_NE(screen, nullptr);
    runScene(screen);
    screen->setCostumeLabels();
    std::vector<std::string> lines;
    // Every label directly on the screen is collected, in child order. Another label added there
    // would break the count of seven and could shift the indexes used below.
    for (engine::Node* child : screen->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) lines.push_back(label->getString());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "食事フィーバー上昇： 1.50 秒");
    EXPECT_EQ(lines[2], "消化フィーバー上昇： 2.25 秒");
    EXPECT_EQ(lines[4], "金リンゴ出現率上昇： 3.00 per");
    EXPECT_EQ(lines[6], "消費カロリー上昇： 5.00 per");
}

}  // namespace

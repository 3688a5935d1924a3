// The digestion screen: frame rate, fever state machine, the field's flags on the widgets,
// the video offer, the gauge-full move and the leave.
#include <string>

#include <gorble/BuildSettings.h>

#include "Base/PopupCsb.h"
#include "Csb/CSCommonChara.h"
#include "Csb/CSDigestCharaBalloon.h"
#include "Csb/CSDigestFeverCutin.h"
#include "Csb/CSDigestFooter.h"
#include "Csb/CSDigestHeader.h"
#include "Csb/CSDigestLayers.h"
#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSPopupCommon.h"
#include "DataModel/DAO/PlayerDAO.h"
#include "Field/DigestFeverBtn.h"
#include "Field/DigestWorld.h"
#include "Scene/DigestScene.h"
#include "Scene/SceneFactory.h"
#include "Service/CommonService.h"
#include "Service/DigestService.h"
#include "Service/TutorialService.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace digesttest {
namespace {

// Fixture for the digestion screen, with the tutorial finished unless a test sets another phase.
// enter() writes the orb records, builds the scene and fills screen_ and the inherited field_;
// field(), mode() and backButton() depend on it. Tests then raise flags on the services or the
// field and step frames, since the screen picks those flags up in its update.
class DigestSceneTest : public DigestWorld {
protected:
    // setPhase() needs the manager that start() brings up, so it comes after it. The log is
    // cleared last, leaving the tests with their own lines.
    void SetUp() override {
        DigestWorld::SetUp();
        if (HasFatalFailure()) return;
        start();
        setPhase(TutorialService::kPhaseFinished);
        engine::Log::instance().clear();
    }
    // The factory is static and outlives the test. The one set in the video offer test captures a
    // local counter by reference, so leaving it in place would let a later test call it with a
    // dangling reference.
    void TearDown() override {
        DigestScene::setOfferPopupFactory({});
        DigestWorld::TearDown();
    }

    // The digest row replaced and the manager started again, after the tutorial.
    void restartWith(const DigestParams& p) {
        // The row has to be written before start() for the new manager to come up with it. The
        // phase follows, because it goes through the tutorial service of that manager.
        writeDigest(p);
        start();
        setPhase(TutorialService::kPhaseFinished);
    }

    // Two steps: the player entity gets the phase, then the tutorial service is told to update
    // from it.
    void setPhase(int phase) {
        editPlayer([phase](PlayerEntity& p) { p.tutorial_phase = phase; });
        GameManager::getInstance()->getTutorialSvc()->updatePhase();
    }

    // The records are written before the scene is built from them; without an argument the bowl is
    // empty. The screen is taken as the last child of its holder. Null when the holder could not
    // be made or that child is not a DigestScene. One frame has already run on return, so flags
    // handled in the first update are dealt with by then.
    DigestScene* enter(const std::vector<PlayerMogEntity>& mogs = {}) {
        setMogs(mogs);
        engine::Scene* holder = DigestScene::createScene();
        if (!holder) return nullptr;
        engine::Director::getInstance()->runWithScene(holder);
        screen_ = dynamic_cast<DigestScene*>(holder->getChildren().back());
        field_ = screen_ ? screen_->getOrbFoodField() : nullptr;
        steps(1);
        return screen_;
    }

    // The screen entered with `count` orbs of food 1 in a row, held still; the orbs' places,
    // for a drag through them (empty when the screen was not built).
    std::vector<engine::Vec2> enterWithRowOf(int count) {
        // The places are 80 apart from x = 60: three orbs lie at 60, 140 and 220, and the sixth at
        // 460, all at y = 400.
        std::vector<std::pair<int, engine::Vec2>> mogs;
        for (int i = 0; i < count; ++i) mogs.push_back({1, {60.f + 80.f * i, 400.f}});
        std::vector<engine::Vec2> at;
        if (!enter(records(mogs))) return at;
        // A physics speed of 0 keeps the orbs where they are while a test drags through them. The
        // places are then read from the live orbs, not from the records, because enter() has
        // already run a frame.
        field()->getPhysicsWorld()->setSpeed(0.f);
        for (OrbFood* o : orbs()) at.push_back(o->getPosition());
        return at;
    }

    // No null check here or in the two helpers below: assert on enter() first.
    OrbFoodField* field() const { return screen_->getOrbFoodField(); }
    int mode() const { return field()->getGameModeType(); }
    engine::ui::Button* backButton() const { return screen_->getCSDigestFooter()->getBtnGivingFood(); }
    static OrbService* orbSvc() { return GameManager::getInstance()->getOrbSvc(); }
    static double interval() { return engine::Director::getInstance()->getAnimationInterval(); }
    static std::string music() { return engine::AudioEngine::getInstance()->getState().musicPath; }
    static bool logged(const std::string& text) { return engine::Log::instance().contains(text); }

    // Steps until the mode changes (at most `limit` frames); the frames taken.
    int framesUntilModeLeaves(int from, int limit = 2000) {
        // The count includes the frame in which the mode changed, so a mode left in the next frame
        // gives 1. A mode that does not change returns the limit, which fails a comparison of the
        // count instead of hanging the test.
        int n = 0;
        while (mode() == from && n < limit) {
            steps(1);
            ++n;
        }
        return n;
    }

    // Not owned; the scene tree holds it.
    DigestScene* screen_ = nullptr;
};

TEST_F(DigestSceneTest, BuildsInAPhysicsHolderWithTheLayout) {
    ASSERT_NE(enter(records({{1, {100, 400}}})), nullptr);
    EXPECT_NE(dynamic_cast<engine::PhysicsScene*>(screen_->getParent()), nullptr);
    engine::Node* wrap = screen_->getWrapNode();
    // The layers of the fever (1, 5, 6), the calorie display, the cut-in and the white cut start
    // hidden. Place 3 is left free here: the fever particle takes it, and exists only while the
    // fever runs.
    struct Case {
        engine::Node* node;
        int z;
        bool visible;
    } cases[] = {{screen_->getCSDigestBgField(), 0, true},
                 {screen_->getCSDigestFeverBg(), 1, false},
                 {field(), 2, true},
                 {screen_->getCSDigestBgOuter(), 4, true},
                 {screen_->getCSDigestFeverOuter(), 5, false},
                 {screen_->getCSDigestFeverEdge(), 6, false},
                 {screen_->getCSDigestHeader(), 7, true},
                 {screen_->getCSDigestFooter(), 8, true},
                 {screen_->getCSGivingFoodBannerArea(), 9, true},
                 {screen_->getCSDigestCalory(), 10, false},
                 {screen_->getCSDigestFeverCutin(), 13, false},
                 {screen_->getCSCommonWhiteCut(), 14, false}};
    for (const Case& c : cases) {
        ASSERT_NE(c.node, nullptr) << c.z;
        EXPECT_EQ(c.node->getParent(), wrap) << c.z;
        EXPECT_EQ(c.node->getLocalZOrder(), c.z);
        EXPECT_EQ(c.node->isVisible(), c.visible) << c.z;
    }
    EXPECT_EQ(screen_->getCSDigestHeader()->getPosition(), engine::Vec2(0, 1036));
    EXPECT_EQ(screen_->getCSDigestCalory()->getPosition(), engine::Vec2(320, 986));
    // The field holds its own copy of the calorie display's place, so the two values have to
    // change together.
    EXPECT_EQ(field()->getVecCalory(), engine::Vec2(320, 986));
    EXPECT_EQ(screen_->getCSDigestFeverParticle(), nullptr);
    EXPECT_TRUE(screen_->isOfferAllowed());
}

TEST_F(DigestSceneTest, SixtyWhileShownThirtyBeforeTheMoveAndTheStateIsSaved) {
    ASSERT_NE(enter(records({{1, {100, 400}}, {2, {300, 400}}})), nullptr);
    EXPECT_DOUBLE_EQ(interval(), 1.0 / 60);
    // Half a second of falling, so that the orbs are well away from the places in their records
    // before the state is saved.
    steps(30);
    ASSERT_TRUE(backButton()->isEnabled());
    double intervalAtMove = 0;
    screen_->getCSDigestFooter()->getOnTapGivingFoodCB()();
    // Read straight after the callback, with no frame in between, so that it is the value this
    // screen leaves behind.
    intervalAtMove = interval();
    EXPECT_DOUBLE_EQ(intervalAtMove, 1.0 / 30);
    EXPECT_TRUE(screen_->isMoveLatched());
    EXPECT_TRUE(logged("next screen: GivingFoodScene"));
    std::vector<PlayerMogEntity> saved;
    PlayerDAO<PlayerMogEntity>::getInstance()->getAllEntityDataList(saved);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].id, 0);
    // Both orbs were entered at y = 400. A lower value in the save shows that the positions come
    // from the moving orbs and not from the records they were built from.
    EXPECT_LT(saved[0].position_y, 400.f) << "the places the player saw";
    engine::Log::instance().clear();
    // The first move has latched the screen; a second request must be dropped, or two scene
    // changes would compete.
    screen_->doBeforeMoveScene(SceneFactory::kSceneGivingFood);
    EXPECT_FALSE(logged("next screen")) << "one move only";
}

TEST_F(DigestSceneTest, FeverStateMachineFrameByFrame) {
    ASSERT_NE(enter(records({{1, {100, 400}}, {2, {300, 400}}})), nullptr);
    const std::size_t before = orbSvc()->getOrbList().size();
    orbSvc()->setIsOrbFever(true);
    steps(1);
    EXPECT_EQ(mode(), OrbFoodField::kGameModeFeverStart);
    // The flag is a request that is used up when the fever starts. Left set, it would ask for
    // another fever as soon as the mode was normal again.
    EXPECT_FALSE(orbSvc()->getIsOrbFever());
    EXPECT_NE(music().find("bgm_fever.mp3"), std::string::npos);
    EXPECT_FALSE(backButton()->isEnabled());
    EXPECT_EQ(field()->getFeverOrbIds().size(), 4u) << "10 s / 3 s + 1";
    // cut-in in (30 frames) and out (20), white cut in (12), each started a tick after the last
    const int starting = framesUntilModeLeaves(OrbFoodField::kGameModeFeverStart);
    // 62 frames of animation; the tolerance of 4 takes in the ticks between one animation and the
    // next.
    EXPECT_NEAR(starting, 30 + 20 + 12, 4);
    ASSERT_EQ(mode(), OrbFoodField::kGameModeFever);
    EXPECT_FALSE(backButton()->isVisible());
    EXPECT_FALSE(screen_->getCSDigestFeverCutin()->isVisible());
    EXPECT_TRUE(screen_->getCSDigestFeverBg()->isVisible());
    EXPECT_TRUE(screen_->getCSDigestFeverEdge()->isVisible());
    EXPECT_TRUE(screen_->getCSDigestFeverOuter()->isVisible());
    ASSERT_NE(screen_->getCSDigestFeverParticle(), nullptr);
    EXPECT_EQ(screen_->getCSDigestFeverParticle()->getLocalZOrder(), 3);
    // the fever lasts its time plus the frame that finds it over
    const int running = framesUntilModeLeaves(OrbFoodField::kGameModeFever);
    // 10 s at 60 frames a second are 600 frames.
    EXPECT_NEAR(running, 600 + 1, 2);
    // Four ids were drawn at the start, but the fourth would be due at 12 s, after the 10 s are
    // over, so three orbs are added.
    EXPECT_EQ(orbSvc()->getOrbList().size(), before + 3) << "orbs at 3, 6 and 9 s";
    ASSERT_EQ(mode(), OrbFoodField::kGameModeFeverEnd);
    EXPECT_NE(music().find("bgm_main.mp3"), std::string::npos);
    const int ending = framesUntilModeLeaves(OrbFoodField::kGameModeFeverEnd);
    // The way back needs only the 12 frames of the white cut-in. The mode is normal again while
    // the white is still fading out, which is why its visibility is checked 40 frames later.
    EXPECT_NEAR(ending, 12, 3);
    ASSERT_EQ(mode(), OrbFoodField::kGameModeNormal);
    EXPECT_TRUE(backButton()->isVisible());
    EXPECT_TRUE(backButton()->isEnabled());
    EXPECT_FALSE(screen_->getCSDigestFeverBg()->isVisible());
    EXPECT_EQ(screen_->getCSDigestFeverParticle(), nullptr);
    // The end of a fever opens the next opportunity for the video offer and for the fever button.
    EXPECT_TRUE(orbSvc()->getIsShowDigestVideoPopup());
    EXPECT_TRUE(orbSvc()->getIsShowDigestFeverBtn());
    steps(40);
    EXPECT_FALSE(screen_->getCSCommonWhiteCut()->isVisible());
}

TEST_F(DigestSceneTest, FeverGuardsAgainstZeroIntervalAndZeroTime) {
    DigestParams p;
    // An interval of 0 must not be divided by. The "+ 1" of the usual count does not apply either:
    // the list of ids stays empty.
    p.feverMogInterval = 0;
    p.feverInterval = 0;
    restartWith(p);
    ASSERT_NE(enter(records({{1, {100, 400}}})), nullptr);
    orbSvc()->setIsOrbFever(true);
    steps(1);
    EXPECT_TRUE(field()->getFeverOrbIds().empty());
    framesUntilModeLeaves(OrbFoodField::kGameModeFeverStart);
    EXPECT_EQ(framesUntilModeLeaves(OrbFoodField::kGameModeFever), 1) << "no fever time: over at once";
    // The one orb is the one the screen was entered with.
    EXPECT_EQ(orbSvc()->getOrbList().size(), 1u) << "no orbs from an interval of 0";
    framesUntilModeLeaves(OrbFoodField::kGameModeFeverEnd);
    EXPECT_EQ(mode(), OrbFoodField::kGameModeNormal);
}

TEST_F(DigestSceneTest, BackButtonStaysOffDuringTheTutorial) {
    // Set before entering, in place of the finished phase from the set-up.
    setPhase(5);
    ASSERT_NE(enter(records({{1, {100, 400}}})), nullptr);
    EXPECT_FALSE(backButton()->isEnabled());
    field()->setIsGetCalory(true);  // the calorie pop-up closing would enable it
    steps(1);
    EXPECT_FALSE(backButton()->isEnabled());
    orbSvc()->setIsOrbFever(true);
    steps(1);
    framesUntilModeLeaves(OrbFoodField::kGameModeFeverStart);
    framesUntilModeLeaves(OrbFoodField::kGameModeFever);
    framesUntilModeLeaves(OrbFoodField::kGameModeFeverEnd);
    EXPECT_FALSE(backButton()->isEnabled()) << "the fever's end would enable it";
}

TEST_F(DigestSceneTest, CaloriesShowWithThousandsSeparators) {
    ASSERT_NE(enter(records({{1, {100, 400}}})), nullptr);
    // The value goes in before the flag, because the flag is what makes the screen show it.
    field()->setGetCalory(1234567);
    field()->setIsGetCalory(true);
    steps(2);
    auto* text =
        dynamic_cast<engine::ui::Text*>(screen_->getCSDigestCalory()->findNode({"Node_1", "Text_value"}));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "1,234,567");
    EXPECT_TRUE(screen_->getCSDigestCalory()->isVisible());
    EXPECT_FALSE(backButton()->isEnabled());
    // A total of 0 with the flag set closes the display again. The 30 frames leave time for it to
    // disappear, and the back button, off while the calories were shown, comes back.
    field()->setGetCalory(0);
    field()->setIsGetCalory(true);
    steps(30);
    EXPECT_FALSE(screen_->getCSDigestCalory()->isVisible());
    EXPECT_TRUE(backButton()->isEnabled());
}

TEST_F(DigestSceneTest, ChainBalloonFollowsTheChain) {
    // Six orbs, one more than the five at which the balloon appears, so that the count can also be
    // seen to go on from 5 to 6.
    const std::vector<engine::Vec2> at = enterWithRowOf(6);
    ASSERT_EQ(at.size(), 6u);
    CSDigestCharaBalloon* balloon = screen_->getCSDigestFooter()->getCharaBalloon();
    ASSERT_NE(balloon, nullptr);
    down(at[0]);
    for (int i = 1; i < 4; ++i) move(at[i]);
    steps(2);
    EXPECT_FALSE(balloon->isVisible()) << "four of five";
    // True means that the balloon is ready to come in. It turns false when the balloon appears and
    // stays false until its way out has ended.
    EXPECT_TRUE(balloon->getIsChainBalloon());
    move(at[4]);
    steps(2);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_FALSE(balloon->getIsChainBalloon());
    auto* count = dynamic_cast<engine::ui::Text*>(balloon->findNode({"chara_balloon_02", "combo"}));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "5");
    move(at[5]);
    steps(1);
    EXPECT_EQ(count->getString(), "6");
    // Going back over earlier orbs shortens the chain: from six to five at the fifth orb, then to
    // four at the fourth, one below the limit.
    move(at[4]);
    move(at[3]);
    steps(1);
    EXPECT_EQ(balloon->getState(), CSDigestCharaBalloon::kStateHidden) << "below the limit: out";
    EXPECT_FALSE(balloon->getIsChainBalloon()) << "until combo_out has ended";
    // Long enough for combo_out to finish, after which the balloon may be shown again.
    steps(20);
    EXPECT_TRUE(balloon->getIsChainBalloon());
    // Ends the touch, so that no open drag is left behind.
    up();
}

TEST_F(DigestSceneTest, VideoOfferIsShownOncePerVisitWhenTheBowlRunsLow) {
    DigestParams p;
    // The limit includes 3: four records give no offer, three do. With 100 percent the draw cannot
    // fail, which takes chance out of the test.
    p.videoMogCount = 3;
    p.videoPercent = 100;
    restartWith(p);
    int built = 0;
    DigestScene::setOfferPopupFactory([&built]() -> PopupCsb* {
        ++built;
        auto* popup = new CSPopupCommon("offer", true);
        if (!popup->init()) {
            // After a failed init() the popup has not been given to the autorelease pool yet, so
            // it is deleted by hand. On success the pool holds it until the screen adds it as a
            // child.
            delete popup;
            return nullptr;
        }
        popup->autorelease();
        return popup;
    });
    ASSERT_NE(enter(records({{1, {100, 400}}, {2, {300, 400}}, {3, {500, 400}}, {4, {100, 800}}})), nullptr);
    steps(3);
    EXPECT_EQ(built, 0) << "4 records: more than 3";
    // Brings the bowl from four records down to three, and the offer must come in the very next
    // frame.
    orbSvc()->removeOrbInfoById(4);
    steps(1);
    ASSERT_EQ(built, 1);
    PopupCsb* popup = screen_->getCSPopupGivingFoodVideoOrbFever();
    ASSERT_NE(popup, nullptr);
    popup->retain();  // kept past its own removal, to look at it
    EXPECT_EQ(popup->getParent(), screen_);
    EXPECT_EQ(popup->getLocalZOrder(), 15);
    EXPECT_FALSE(screen_->isOfferAllowed());
    // A new opportunity, as the end of a fever would give. The offer was used up by the first
    // popup, so the factory must not be called again.
    orbSvc()->setIsShowDigestVideoPopup(true);
    steps(3);
    EXPECT_EQ(built, 1) << "once per visit";
    // A video that cannot start closes the popup; the 30 frames let it leave the screen. Its
    // parent can still be read afterwards thanks to the retain() above, which is balanced below.
    screen_->onVideoAdFailedToStart();
    steps(30);
    EXPECT_EQ(popup->getParent(), nullptr);
    popup->release();
    EXPECT_EQ(screen_->getCSPopupGivingFoodVideoOrbFever(), nullptr);
    screen_->onVideoAdFailedToStart();  // after the popup has gone: nothing to touch
}

TEST_F(DigestSceneTest, VideoOfferPercentIsDrawnOncePerOpportunity) {
    DigestParams p;
    p.videoMogCount = 10;
    p.videoPercent = -1;  // every draw fails
    restartWith(p);
    ASSERT_NE(enter(records({{1, {100, 400}}})), nullptr);
    steps(1);
    // The two flags have different lives. The failed draw clears this one, so there is no new draw
    // in each frame, while the visit's offer stays allowed: the next fever sets the flag again and
    // brings another draw.
    EXPECT_FALSE(orbSvc()->getIsShowDigestVideoPopup()) << "the opportunity is spent";
    EXPECT_TRUE(screen_->isOfferAllowed());
}

TEST_F(DigestSceneTest, GaugeFullMoveWaitsForTheFeverAndTheDigestion) {
    ASSERT_NE(enter(records({{1, {100, 400}}})), nullptr);
    orbSvc()->setIsOrbFever(true);
    steps(1);
    // The gauge is reported full while the cut-in is still running. The request must be kept
    // through all three fever modes, not acted on and not lost.
    GameManager::getInstance()->getDigestSvc()->setIsGaugeMax(true);
    framesUntilModeLeaves(OrbFoodField::kGameModeFeverStart);
    steps(60);
    EXPECT_FALSE(logged("StoryScene"));
    framesUntilModeLeaves(OrbFoodField::kGameModeFever);
    framesUntilModeLeaves(OrbFoodField::kGameModeFeverEnd);
    EXPECT_FALSE(logged("StoryScene"));
    // The frame that returns to the normal mode does not start the move yet; the next one does.
    steps(1);
    EXPECT_TRUE(logged("next screen: StoryScene"));
    // Used up by the move, so that the full gauge does not ask for the story a second time.
    EXPECT_FALSE(GameManager::getInstance()->getDigestSvc()->getIsGaugeMax());
    EXPECT_DOUBLE_EQ(interval(), 1.0 / 30);
}

TEST_F(DigestSceneTest, GaugeFullMoveWaitsForTheLastLightBalls) {
    const std::vector<engine::Vec2> at = enterWithRowOf(5);
    ASSERT_EQ(at.size(), 5u);
    // Five orbs in one drag are digested and send out light balls. The gauge is set full while
    // these are in the air.
    drag(at);
    GameManager::getInstance()->getDigestSvc()->setIsGaugeMax(true);
    steps(2);
    EXPECT_FALSE(logged("StoryScene")) << "balls still flying";
    EXPECT_FALSE(backButton()->isEnabled());
    // More than the 2.6 s after which the balls have landed in the ranking test below.
    seconds(3.f);
    EXPECT_TRUE(logged("next screen: StoryScene"));
}

TEST_F(DigestSceneTest, LeavingHandsThePendingRankingCountsOverBeforeTheSave) {
    // The ranking is open at the test's time: it began an hour ago and ends in an hour. It is
    // written before the manager is destroyed and started again, so that the new one finds it.
    writeRankings({{"1", "board", "1", servicetest::localDate(now_ - 3600),
                    servicetest::localDate(now_ + 3600), servicetest::localDate(now_ + 7200), ""}});
    GameManager::destroy();
    start();
    setPhase(TutorialService::kPhaseFinished);
    const std::vector<engine::Vec2> at = enterWithRowOf(5);
    ASSERT_EQ(at.size(), 5u);
    drag(at);
    seconds(2.6f);  // every ball has landed; the pop-up has not closed yet
    // One pending id for each digested orb. They are still waiting in the field, and a leave that
    // skipped them would lose these five counts.
    ASSERT_EQ(field()->getRankingFoodIds().size(), 5u);
    screen_->doBeforeMoveScene(SceneFactory::kSceneGivingFood);
    EXPECT_TRUE(field()->getRankingFoodIds().empty());
    std::vector<PlayerRankingEntity> stored;
    // Read through the DAO, so the check is on what was saved and not on the service's memory. It
    // also shows the order: counts handed over after the save would be missing here.
    PlayerDAO<PlayerRankingEntity>::getInstance()->getAllEntityDataList(stored);
    ASSERT_FALSE(stored.empty());
    // read back masked, as in memory
    EXPECT_EQ(
        static_cast<std::uint32_t>(stored.front().ranking_eat_count) ^ gorble::build::kRankingEatCountMask,
        5u)
        << "in the save";
}

TEST_F(DigestSceneTest, HeaderGaugeAtAndAroundFull) {
    // Grade 0 needs 1000 calories and grade 1 needs 2000, so 500 is 25 percent at grade 1. Grade 2
    // has no row and gives 0. From the last grade, 5, on the result is -1 instead of a percentage.
    // The function does not cut off at 100: 1001 gives 100.1.
    writeGrades({"1000", "2000"});
    struct Case {
        std::uint64_t calories;
        int grade, last;
        float percent;
    } cases[] = {{999, 0, 5, 99.9f}, {1000, 0, 5, 100.f}, {1001, 0, 5, 100.1f}, {500, 1, 5, 25.f},
                 {500, 2, 5, 0.f},   {500, 5, 5, -1.f},   {500, 6, 5, -1.f}};
    std::vector<GradeEntity> grades;
    SqliteDAOTmpl<GradeEntity>::getInstance()->getAllEntityDataList(grades);
    for (const Case& c : cases)
        EXPECT_NEAR(CSDigestHeader::gaugePercent(c.calories, c.grade, grades, c.last), c.percent, 1e-3)
            << c.calories << " at grade " << c.grade;

    // Grade 0 makes 1000 the full gauge for the header built next.
    editPlayer([](PlayerEntity& p) { p.grade = 0; });
    CSDigestHeader* header = CSDigestHeader::create();
    ASSERT_NE(header, nullptr);
    engine::Director::getInstance()->getRunningScene();
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    scene->addChild(header);
    header->updateLoadingBar(999);
    // The bar moves over time, so the flag is checked after a second. 999 falls one calorie short
    // and must not count as full, even though the bar is at 99.9.
    seconds(1.f);
    EXPECT_FALSE(GameManager::getInstance()->getDigestSvc()->getIsGaugeMax());
    header->updateLoadingBar(1000);
    seconds(1.f);
    EXPECT_FLOAT_EQ(header->getLoadingBar()->getPercent(), 100.f);
    EXPECT_TRUE(GameManager::getInstance()->getDigestSvc()->getIsGaugeMax()) << "exactly full counts";
}

TEST_F(DigestSceneTest, LightBallFliesToTheCalorieDisplayThenLands) {
    ASSERT_NE(enter(records({{1, {100, 400}}})), nullptr);
    OrbFood* orb = orbs().front();
    int landed = 0;
    // Counted before the ball is made: one child more while it flies, and the same number again
    // once it has landed, so the ball must remove itself.
    const std::size_t children = screen_->getChildren().size();
    screen_->getTogetherLightBall(orb, {320, 986}, [&landed] { ++landed; });
    EXPECT_EQ(screen_->getChildren().size(), children + 1);
    seconds(0.5f);
    EXPECT_EQ(landed, 0);
    // The landing falls between 0.5 s and 0.8 s. The callback must have run exactly once by then.
    seconds(0.3f);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(screen_->getChildren().size(), children);
}

TEST_F(DigestSceneTest, TutorialPhaseTwoAdvancesOnEntering) {
    setPhase(2);
    // Entering the screen is what moves the phase on, so phase 2 has to be in place before; the
    // player entity then holds 3.
    ASSERT_NE(enter(records({{1, {100, 400}}})), nullptr);
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().tutorial_phase, 3);
}

TEST_F(DigestSceneTest, SpecialOrbsAreArmedOnEveryBuild) {
    // Switched off first, otherwise a value left from before could pass for the work of the build.
    orbSvc()->setCanTouchSpecialMog(false);
    ASSERT_NE(enter(records({{1, {100, 400}}})), nullptr);
    EXPECT_TRUE(orbSvc()->getCanTouchSpecialMog());
}

}  // namespace
}  // namespace digesttest

/*
 * Checks the tutorial as a phase number kept in the player record: how it is read, moved forward,
 * rewound and compared, which page texts it leads to, and how the popup and the pointing finger
 * appear on a scene. Tests without a scene need only the nine page rows written by the first
 * fixture; the node tests add packed assets and a running scene, and step the director by hand.
 * Apart from the test of the initial read, each test enters through atPhase(), which edits the
 * player and has the service take over the phase.
 */
#include "Service/TutorialService.h"

#include "Base/FileScramble.h"
#include "Csb/CSPopupTutorial.h"
#include "Csb/CSStoryTalkTap.h"
#include "Service/ServiceTestSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ActionTimeline.h"

namespace {

class TutorialServiceTest : public servicetest::World {
protected:
    void SetUp() override {
        World::SetUp();
        // close_flag set on the pages that end their popup: 1, 2, 3, 6, 7, 9
        std::vector<std::vector<std::string>> rows;
        // Page 4, for example, gets the text "page 4", the image "tutorial_4.png" and flag 0. The
        // closing pages are written out again in the tests below, so a change here has to be made
        // there too.
        for (int p = 1; p <= 9; ++p) {
            bool closes = p == 1 || p == 2 || p == 3 || p == 6 || p == 7 || p == 9;
            rows.push_back({std::to_string(p), "page " + std::to_string(p),
                            "tutorial_" + std::to_string(p) + ".png", closes ? "1" : "0"});
        }
        servicetest::writeMaster<TutorialEntity>(
            "tutorial", {{"id", 'k'}, {"word", 't'}, {"image", 't'}, {"close_flag", 'i'}}, rows);
    }

    // Puts the service at a given phase. updatePhase() has to follow the edit, because the service
    // must take over the value just written to the player record. Loops over cases call this
    // repeatedly within one test, so start() runs again each time.
    TutorialService* atPhase(int phase) {
        GameManager* gm = start();
        editPlayer([phase](PlayerEntity& p) { p.tutorial_phase = phase; });
        TutorialService* svc = gm->getTutorialSvc();
        svc->updatePhase();
        return svc;
    }
    int storedPhase() { return GameManager::getInstance()->getPlayerEntity().tutorial_phase; }
};

TEST_F(TutorialServiceTest, InitMirrorsThePlayerRecord) {
    editPlayer([](PlayerEntity& p) { p.tutorial_phase = 6; });
    PlayerDAO<PlayerEntity>::getInstance()->updateData(GameManager::getInstance()->getPlayerEntity());
    // The phase is written to the database before the manager is destroyed, so the manager that
    // start() brings up next has to get the 6 from storage.
    GameManager::destroy();
    EXPECT_EQ(start()->getTutorialSvc()->getTutorialPhase(), 6);
}

TEST_F(TutorialServiceTest, ProceedGoesForwardOnePhaseAndWritesTheRecord) {
    TutorialService* svc = atPhase(0);
    // Counting runs to 11, one beyond the phase at which the tutorial is finished, so proceeding
    // is not capped at 10. The service and the player record must agree after every step.
    for (int expected = 1; expected <= 11; ++expected) {
        svc->proceedTutorial();
        EXPECT_EQ(svc->getTutorialPhase(), expected);
        EXPECT_EQ(storedPhase(), expected);
    }
}

TEST_F(TutorialServiceTest, RewindGoesBackToTheStartOfThePart) {
    struct Case {
        int phase;
        int expected;
    };
    // A part begins at phase 1 and another at phase 8: 2, 5 and 7 fall back to 1, and 9 falls back
    // to 8. The phases 0, 10 and 11 stay where they are.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {5, 1}, {7, 1}, {8, 8}, {9, 8}, {10, 10}, {11, 11}};
    for (const Case& c : cases) {
        TutorialService* svc = atPhase(c.phase);
        svc->rewindPhase();
        EXPECT_EQ(svc->getTutorialPhase(), c.expected) << "from " << c.phase;
        EXPECT_EQ(storedPhase(), c.expected) << "from " << c.phase;
    }
}

TEST_F(TutorialServiceTest, ReachedPhaseIsAtLeast) {
    struct Case {
        int phase;
        int asked;
        bool reached;
    };
    // Equality counts as reached: asking for 10 is true at phase 10 and false at phase 9.
    const Case cases[] = {{9, 10, false}, {10, 10, true}, {11, 10, true},
                          {0, 1, false},  {1, 1, true},   {2, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(atPhase(c.phase)->isReachedPhase(c.asked), c.reached) << c.phase << " >= " << c.asked;
}

TEST_F(TutorialServiceTest, PagesComeFromTheTutorialRowOfThePhase) {
    TutorialService* svc = atPhase(1);
    // Page 4 is asked for while the phase is 1, so the argument picks the row and the current
    // phase plays no part.
    EXPECT_EQ(svc->getTutorialText(4), "page 4");
    EXPECT_EQ(svc->getTutorialImage(4), "tutorial_4.png");
    for (int p = 1; p <= 9; ++p) {
        bool closes = p == 1 || p == 2 || p == 3 || p == 6 || p == 7 || p == 9;
        EXPECT_EQ(svc->getIsPopupClose(p), closes) << p;
    }
    // missing row: empty page that does not close
    EXPECT_EQ(svc->getTutorialText(12), "");
    EXPECT_EQ(svc->getTutorialImage(12), "");
    EXPECT_FALSE(svc->getIsPopupClose(12));
}

TEST_F(TutorialServiceTest, PopupPagesWalkThePhasesToTheEnd) {
    // each popup advances one phase per page until a closing page is closed; the screens
    // advance once more where they move the tutorial on
    TutorialService* svc = atPhase(1);
    std::vector<int> closedAt;
    // The page is examined before the phase moves, so the number noted is the page being closed.
    // Starting at 1, the loop looks at pages 1 to 9 and stops at 10; pages 4, 5 and 8 do not close
    // and are left out of the list.
    while (!svc->isReachedPhase(TutorialService::kPhaseFinished)) {
        int page = svc->getTutorialPhase();
        if (svc->getIsPopupClose(page)) closedAt.push_back(page);
        svc->proceedTutorial();
    }
    EXPECT_EQ(closedAt, (std::vector<int>{1, 2, 3, 6, 7, 9}));
    EXPECT_EQ(storedPhase(), 10);
}

TEST_F(TutorialServiceTest, NoPopupOnceDone) {
    TutorialService* svc = atPhase(10);
    // A plain node stands in for the scene, as this fixture sets up no assets. At phase 10 the
    // call must return false, add no child and leave the close action uncalled.
    engine::Node* scene = engine::Node::create();
    bool closed = false;
    EXPECT_FALSE(svc->showTutorialPopupIfEnable(7, scene, [&closed] { closed = true; }));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(closed);
}

// The popup and the finger over the packed scene files.
class TutorialServiceNodesTest : public TutorialServiceTest {
protected:
    // The resource root and the read filter are set before any scene file is opened, since the
    // popup and the finger come from packed files. One step after runWithScene() means the tests
    // begin with the director already running.
    void SetUp() override {
        TutorialServiceTest::SetUp();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GORBLE_TEST_ASSETS_DIR);
        FileScramble::installReadFilter();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        steps(1);
    }
    // Undoes SetUp() before the base fixture is torn down. The director and the file utilities are
    // singletons, so the scene and the resource root would otherwise carry over into the next
    // test.
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
        TutorialServiceTest::TearDown();
    }
    // Advances the director by n frames of 1/30 second each, so animations are checked without
    // waiting in real time.
    static void steps(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(1.f / 30.f);
    }
    // Names the animation only while it runs. An empty string can mean that there is no timeline
    // or that it is not playing.
    static std::string playing(BaseCsb* node) {
        auto* timeline = node->getActionTimeline();
        return timeline && timeline->isPlaying() ? timeline->getCurrentAnimationName() : "";
    }
    engine::Scene* scene_ = nullptr;
};

TEST_F(TutorialServiceNodesTest, PopupOpensOnTheSceneBeforeTheEnd) {
    // Covers the first page, a page that does not close its popup, and the last page before the
    // end.
    for (int phase : {1, 4, 9}) {
        TutorialService* svc = atPhase(phase);
        int closed = 0;
        ASSERT_TRUE(svc->showTutorialPopupIfEnable(15, scene_, [&closed] { ++closed; })) << phase;
        // The popup has just been added, so it is looked for as the last child. Clearing the scene
        // at the end of each round keeps an earlier popup from being mistaken for it.
        auto* popup = dynamic_cast<CSPopupTutorial*>(scene_->getChildren().back());
        ASSERT_NE(popup, nullptr) << phase;
        EXPECT_EQ(popup->getLocalZOrder(), 15);
        steps(1);
        EXPECT_EQ(playing(popup), "in") << phase;
        ASSERT_TRUE(popup->getHideCB()) << phase;
        // Calls the hide callback directly instead of playing the popup's closing. The phase is
        // read afterwards, so neither opening nor hiding may move the tutorial on.
        popup->getHideCB()();
        EXPECT_EQ(closed, 1) << "the close action is the popup's hide callback";
        EXPECT_EQ(storedPhase(), phase) << "opening changes no phase";
        scene_->removeAllChildren();
    }
}

TEST_F(TutorialServiceNodesTest, FingerIsPlacedAndPlaysItsHint) {
    struct Case {
        bool swipe;
        const char* animation;
    };
    // The swipe hint reports kStateIn while it plays its own animation; the other finger plays
    // "loop" and reports kStateLoop.
    const Case cases[] = {{true, "tutorial_swipe"}, {false, "loop"}};
    for (const Case& c : cases) {
        TutorialService* svc = atPhase(1);
        svc->showTutorialFinger(7, scene_, engine::Vec2(512.f, 300.f), 180.f, c.swipe);
        CSStoryTalkTap* finger = svc->getCSStoryTalkTap();
        ASSERT_NE(finger, nullptr);
        EXPECT_EQ(finger->getParent(), scene_);
        EXPECT_EQ(finger->getLocalZOrder(), 7);
        EXPECT_EQ(finger->getPosition(), engine::Vec2(512.f, 300.f));
        EXPECT_FLOAT_EQ(finger->getRotation(), 180.f);
        steps(1);
        EXPECT_EQ(playing(finger), c.animation);
        EXPECT_EQ(finger->getState(), c.swipe ? CSStoryTalkTap::kStateIn : CSStoryTalkTap::kStateLoop);
        scene_->removeAllChildren();
    }
}

TEST_F(TutorialServiceNodesTest, ANewFingerReplacesTheOldAndHidingPlaysOutOnce) {
    TutorialService* svc = atPhase(2);
    svc->showTutorialFinger(7, scene_, engine::Vec2(100.f, 100.f), 0.f, false);
    CSStoryTalkTap* first = svc->getCSStoryTalkTap();
    // The service keeps track of one finger. Showing another makes that one current, while the
    // first remains a child of the scene and keeps looping, out of reach of hideTutorialFinger().
    svc->showTutorialFinger(7, scene_, engine::Vec2(200.f, 200.f), 0.f, false);
    CSStoryTalkTap* second = svc->getCSStoryTalkTap();
    ASSERT_NE(first, second);
    EXPECT_EQ(first->getParent(), scene_) << "the old finger stays where it was";
    svc->hideTutorialFinger();
    // The first call has already let go of the finger, so this one must find nothing to do and
    // leave the "out" animation as it is.
    svc->hideTutorialFinger();
    EXPECT_EQ(svc->getCSStoryTalkTap(), nullptr);
    EXPECT_EQ(second->getState(), CSStoryTalkTap::kStateOut);
    EXPECT_EQ(first->getState(), CSStoryTalkTap::kStateLoop);
    steps(1);
    EXPECT_EQ(playing(second), "out");
}

TEST_F(TutorialServiceTest, HidingWithoutAFingerDoesNothing) {
    TutorialService* svc = atPhase(1);
    // No finger has been shown yet, so the first call as well as the repeated one must cope with a
    // null finger.
    svc->hideTutorialFinger();
    svc->hideTutorialFinger();
    EXPECT_EQ(svc->getCSStoryTalkTap(), nullptr);
}

}  // namespace

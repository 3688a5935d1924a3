#include "Service/TutorialService.h"

#include "Service/ServiceTestSupport.h"
#include "engine/scene/Node.h"

namespace {

class TutorialServiceTest : public servicetest::World {
protected:
    void SetUp() override {
        World::SetUp();
        // close_flag set on the pages that end their popup: 1, 2, 3, 6, 7, 9
        std::vector<std::vector<std::string>> rows;
        for (int p = 1; p <= 9; ++p) {
            bool closes = p == 1 || p == 2 || p == 3 || p == 6 || p == 7 || p == 9;
            rows.push_back({std::to_string(p), "page " + std::to_string(p),
                            "tutorial_" + std::to_string(p) + ".png", closes ? "1" : "0"});
        }
        servicetest::writeMaster<TutorialEntity>(
            "tutorial", {{"id", 'k'}, {"word", 't'}, {"image", 't'}, {"close_flag", 'i'}}, rows);
    }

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
    GameManager::destroy();
    EXPECT_EQ(start()->getTutorialSvc()->getTutorialPhase(), 6);
}

TEST_F(TutorialServiceTest, ProceedGoesForwardOnePhaseAndWritesTheRecord) {
    TutorialService* svc = atPhase(0);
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
    const Case cases[] = {{9, 10, false}, {10, 10, true}, {11, 10, true},
                          {0, 1, false},  {1, 1, true},   {2, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(atPhase(c.phase)->isReachedPhase(c.asked), c.reached) << c.phase << " >= " << c.asked;
}

TEST_F(TutorialServiceTest, PagesComeFromTheTutorialRowOfThePhase) {
    TutorialService* svc = atPhase(1);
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
    engine::Node* scene = engine::Node::create();
    bool closed = false;
    EXPECT_FALSE(svc->showTutorialPopupIfEnable(7, scene, [&closed] { closed = true; }));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(closed);
}

TEST_F(TutorialServiceTest, HidingWithoutAFingerDoesNothing) {
    TutorialService* svc = atPhase(1);
    svc->hideTutorialFinger();
    svc->hideTutorialFinger();
    EXPECT_EQ(svc->getCSStoryTalkTap(), nullptr);
}

}  // namespace

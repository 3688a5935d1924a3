/*
 * Checks which story line a player may move on to, and the flag for the stage popup. The fixture
 * writes five story lines over grades 0 to 2 before each test. The tests then start the game
 * manager, put a grade into the live player record and ask the story service about line positions.
 */
#include "Service/StoryService.h"

#include "Service/ServiceTestSupport.h"

namespace {

class StoryServiceTest : public servicetest::World {
protected:
    void SetUp() override {
        World::SetUp();
        // lines 1-2 prologue (grade 0), 3-4 grade 1, 5 grade 2
        servicetest::writeMaster<StoryDetailEntity>(
            "story_detail", {{"id", 'k'}, {"grade", 'i'}, {"word", 't'}},
            {{"1", "0", "a"}, {"2", "0", "b"}, {"3", "1", "c"}, {"4", "1", "d"}, {"5", "2", "e"}});
    }
};

TEST_F(StoryServiceTest, NextLineMustBelongToThePlayersGrade) {
    struct Case {
        int grade;
        int line;
        bool advance;
    };
    const Case cases[] = {
        {1, 3, true},  {1, 4, true},   {1, 2, false}, {1, 5, false},
        {0, 1, true},  {2, 5, true},   {2, 6, false},  // the line after the last one
        {0, 0, false}, {0, -1, false},
    };
    // The manager is started once and each case changes only the grade, so the expected answers
    // need a service that reads the player's grade at the time of the call.
    GameManager* gm = start();
    StoryService* svc = gm->getStorySvc();
    for (const Case& c : cases) {
        editPlayer([&c](PlayerEntity& p) { p.grade = c.grade; });
        EXPECT_EQ(svc->canAdvanceNextStory(c.line), c.advance) << "grade " << c.grade << " line " << c.line;
    }
}

TEST_F(StoryServiceTest, LinesAreAddressedByPosition) {
    // ids with a gap: position 3 is id 7, of grade 1
    servicetest::writeMaster<StoryDetailEntity>("story_detail", {{"id", 'k'}, {"grade", 'i'}},
                                                {{"1", "0"}, {"2", "0"}, {"7", "1"}});
    StoryService* svc = start()->getStorySvc();
    editPlayer([](PlayerEntity& p) { p.grade = 1; });
    EXPECT_TRUE(svc->canAdvanceNextStory(3));
    // 7 is an id but not a position among three rows, so it is refused although that row has the
    // player's grade.
    EXPECT_FALSE(svc->canAdvanceNextStory(7));
}

TEST_F(StoryServiceTest, StagePopupFlag) {
    StoryService* svc = start()->getStorySvc();
    EXPECT_FALSE(svc->getIsShowStagePopup());
    svc->setIsShowStagePopup(true);
    EXPECT_TRUE(svc->getIsShowStagePopup());
}

}  // namespace

/*
 * Checks the texts handed out by the word service: the grade label, the costume names and the
 * lines drawn at random when food is given. The fixture writes small tables in which a talk row
 * belongs to one grade, or to all of them when its grade is 0. Each test then starts the manager
 * over those tables and questions its word service.
 */
#include "Service/WordService.h"

#include <map>
#include <set>

#include "Service/ServiceTestSupport.h"

namespace {

class WordServiceTest : public servicetest::World {
protected:
    void SetUp() override {
        World::SetUp();
        servicetest::writeMaster<SystemWordEntity>("system_word", {{"id", 'k'}, {"grade_prefix_text", 't'}},
                                                   {{"1", "ステージ"}});
        servicetest::writeMaster<CostumeNameEntity>("costume_name", {{"id", 'k'}, {"name", 't'}},
                                                    {{"1", "いつもの服"}, {"4", "コック"}});
        // Both talk tables share these columns. The random talk table has no grade 0 row, which is
        // what leaves grade 1 without a line there.
        const std::vector<std::pair<std::string, char>> talk = {{"id", 'k'}, {"grade", 'i'}, {"word", 't'}};
        servicetest::writeMaster<CharaTalkEatEntity>(
            "chara_talk_eat", talk, {{"1", "0", "all"}, {"2", "2", "two"}, {"3", "3", "three"}});
        servicetest::writeMaster<CharaTalkRandomEntity>("chara_talk_random", talk,
                                                        {{"1", "3", "only three"}});
    }
};

TEST_F(WordServiceTest, GradeWordIsPrefixBlankAndNumber) {
    WordService* svc = start()->getWordSvc();
    EXPECT_EQ(svc->getGradeWord(3), "ステージ 3");
    EXPECT_EQ(svc->getGradeWord(12), "ステージ 12");
}

TEST_F(WordServiceTest, CostumeNames) {
    WordService* svc = start()->getWordSvc();
    EXPECT_EQ(svc->getCostumeWord(4), "コック");
    EXPECT_EQ(svc->getCostumeWord(1), "いつもの服");
    // No row has id 9, and a missing costume gives an empty name.
    EXPECT_EQ(svc->getCostumeWord(9), "");
}

TEST_F(WordServiceTest, TalkIsDrawnAmongTheGradesRowsAndTheCommonOnes) {
    WordService* svc = start()->getWordSvc();
    std::map<std::string, int> seen;
    for (int i = 0; i < 400; ++i) ++seen[svc->getGivingFoodEatTalk(2)];
    // The size is checked before seen["all"] is read, because operator[] would insert a missing
    // key. With two candidates an even draw gives about 200 each in 400 tries, so the bound of 100
    // leaves wide room for chance.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen["all"], 100);
    EXPECT_GT(seen["two"], 100);
    EXPECT_EQ(seen.count("three"), 0u);
}

TEST_F(WordServiceTest, TalkDrawReplaysWithTheSeed) {
    WordService* svc = start()->getWordSvc();
    auto draw = [svc] {
        std::vector<std::string> lines;
        for (int i = 0; i < 20; ++i) lines.push_back(svc->getGivingFoodEatTalk(3));
        return lines;
    };
    // The seed is set directly before each series, since any draw in between would shift the
    // sequence. Grade 3 has two candidates, "all" and "three", so twenty equal draws are unlikely
    // by chance.
    QVUtils::MathUtil::setSeed(99);
    auto first = draw();
    QVUtils::MathUtil::setSeed(99);
    EXPECT_EQ(draw(), first);
}

TEST_F(WordServiceTest, NoLineForTheGradeGivesEmpty) {
    WordService* svc = start()->getWordSvc();
    EXPECT_EQ(svc->getGivingFoodRandomTalk(3), "only three");
    EXPECT_EQ(svc->getGivingFoodRandomTalk(1), "");
}

}  // namespace

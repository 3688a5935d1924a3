/*
 * Checks how the costume service looks up, hands out and draws costumes from a small table that
 * each test can replace. A fixture writes six rows, starts the game on them and keeps the costume
 * service it gets from the game manager. Tests then change ownership through the service and read
 * the result back from the game manager's own list. The rows have to be written before the game
 * starts, and rows written later in a test are seen without a restart.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Service/CostumeService.h"
#include "Service/ServiceTestSupport.h"

namespace {

// Rows: id, giving fever, digest fever, gold, silver, calory, tutorial, init, stage, gacha,
// event, android_version.
std::vector<std::string> costume(int id, int tutorial, int init, int stage, int gacha, int event,
                                 const std::string& version = "") {
    return {std::to_string(id),
            "0",
            "0",
            "0",
            "0",
            "0",
            std::to_string(tutorial),
            std::to_string(init),
            std::to_string(stage),
            std::to_string(gacha),
            std::to_string(event),
            version};
}

class CostumeServiceTest : public servicetest::World {
protected:
    void SetUp() override {
        World::SetUp();
        // Ids 2 and 4 are event costumes, 3, 5 and 8 are gacha ones, and 3 and 5 share stage 2.
        // Ids jump from 5 to 8, so an id can't be mistaken for a row position.
        writeCostumes({costume(1, 0, 1, 0, 0, 0), costume(2, 0, 1, 0, 0, 1), costume(3, 0, 0, 2, 1, 0),
                       costume(4, 1, 0, 3, 0, 1), costume(5, 1, 0, 2, 1, 0),
                       costume(8, 0, 0, 0, 1, 0, "99.0.0")});
        gm = start();
        costumes = gm->getCostumeSvc();
        ASSERT_NE(costumes, nullptr);
    }
    std::vector<int> owned() const {
        std::vector<int> out;
        for (const PlayerCostumeEntity& c : gm->getCostumeList()) out.push_back(c.id);
        return out;
    }

    GameManager* gm = nullptr;
    CostumeService* costumes = nullptr;
};

TEST_F(CostumeServiceTest, MasterRowOrTheDefault) {
    const CostumeEntity five = costumes->getCostumeInfo(5);
    EXPECT_EQ(five.id, 5);
    EXPECT_EQ(five.prize_gacha, 1);
    // An id without a row yields a default entity with id 1, zero bonuses and no image, not an
    // error.
    const CostumeEntity none = costumes->getCostumeInfo(77);
    EXPECT_EQ(none.id, 1);
    EXPECT_FLOAT_EQ(none.up_digest_calory_per, 0.0f);
    EXPECT_TRUE(none.costume_image.empty());
    std::vector<int> ids;
    for (const CostumeEntity& c : costumes->getCostumeInfoList()) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 8}));
}

TEST_F(CostumeServiceTest, FirstCostumesInTableOrderAndNoDuplicates) {
    costumes->registerFirstCostume();
    EXPECT_EQ(owned(), (std::vector<int>{1, 2}));
    costumes->updateGetCostumeList(2);
    costumes->updateGetCostumeList(5);
    costumes->updateGetCostumeList(5);
    EXPECT_EQ(owned(), (std::vector<int>{1, 2, 5}));
    EXPECT_TRUE(costumes->isGetCostume(5));
    EXPECT_FALSE(costumes->isGetCostume(3));
}

TEST_F(CostumeServiceTest, StageAndTutorialCostumesFirstMatchElseOne) {
    struct Case {
        int grade;
        int expected;
    };
    // Rows 3 and 5 both name stage 2 and the earlier one wins. Grade 7 has no row and falls back
    // to 1.
    const Case cases[] = {{2, 3}, {3, 4}, {7, 1}, {0, 1}};
    for (const Case& c : cases) EXPECT_EQ(costumes->getStageClearCsotumeId(c.grade), c.expected) << c.grade;
    EXPECT_EQ(costumes->getTutorialClearCsotumeId(), 4);

    // The fallback is 1 even though the table now has no row with that id.
    writeCostumes({costume(6, 0, 0, 0, 0, 0)});
    EXPECT_EQ(costumes->getTutorialClearCsotumeId(), 1);
}

TEST_F(CostumeServiceTest, GachaSkipsOwnedAndTooNewCostumes) {
    // gacha costumes 3, 5 and 8; 5 owned; 8 needs a newer app
    costumes->updateGetCostumeList(5);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(costumes->getGachaCostumeId(), 3);
    costumes->updateGetCostumeList(3);
    // 0 means nothing is left to draw: 3 and 5 are owned and 8 stays excluded by its version.
    EXPECT_EQ(costumes->getGachaCostumeId(), 0);
    EXPECT_TRUE(costumes->canSatisfyCostumeVersion(3));
    EXPECT_TRUE(costumes->canSatisfyCostumeVersion(77));  // no row
    EXPECT_FALSE(costumes->canSatisfyCostumeVersion(8));
}

TEST_F(CostumeServiceTest, GachaDrawsEveryCandidateEvenly) {
    writeCostumes({costume(1, 0, 0, 0, 1, 0), costume(2, 0, 0, 0, 1, 0), costume(3, 0, 0, 0, 0, 0),
                   costume(4, 0, 0, 0, 1, 0)});
    std::map<int, int> counts;
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) ++counts[costumes->getGachaCostumeId()];
    // The size is checked first because counts[id] below would insert a missing id.
    EXPECT_EQ(counts.size(), 3u);
    for (int id : {1, 2, 4}) {
        // Three candidates share 3000 draws, so about 1000 each; a count must lie between 851 and
        // 1149.
        EXPECT_GT(counts[id], kDraws / 3 - 150) << id;
        EXPECT_LT(counts[id], kDraws / 3 + 150) << id;
    }
}

TEST_F(CostumeServiceTest, LoadingCostumeNeverAnEventCostume) {
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(costumes->getCostumeIdNotEvent());
    // Costume 8 appears here although the app is too old for it: the version rule of the gacha
    // doesn't apply.
    EXPECT_EQ(seen, (std::set<int>{1, 3, 5, 8}));

    writeCostumes({costume(2, 0, 0, 0, 0, 1), costume(4, 0, 0, 0, 0, 1)});
    EXPECT_EQ(costumes->getCostumeIdNotEvent(), 1);
}

TEST_F(CostumeServiceTest, DrawPositionStaysInRange) {
    EXPECT_EQ(CostumeService::drawPosition(0), 0);
    EXPECT_EQ(CostumeService::drawPosition(1), 0);
    for (int i = 0; i < 1000; ++i) {
        const int p = CostumeService::drawPosition(7);
        ASSERT_GE(p, 0);
        ASSERT_LT(p, 7);
    }
}

TEST_F(CostumeServiceTest, SavedGachaCostumeLivesInMemory) {
    EXPECT_EQ(costumes->getSavedGachaCostumeId(), 0);
    costumes->setSavedGachaCostumeId(5);
    EXPECT_EQ(costumes->getSavedGachaCostumeId(), 5);
}

}  // namespace

/*
 * Checks how digested mogs turn into calories: chain multiplier, grade rate, costume bonus, the
 * two running totals on the player, and the fever time. The fixture writes mog and costume rows
 * first and then starts the game manager, so the service under test works on those rows. Tests
 * change the player through editPlayer() or equip() and read results from the service or from the
 * player entity. The service holds the costume's calorie bonus between calls, while the fever time
 * follows the equipped costume at once.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "Service/CostumeService.h"
#include "Service/DigestService.h"
#include "Service/ServiceTestSupport.h"

namespace {

using servicetest::writeMaster;

class DigestServiceTest : public servicetest::World {
protected:
    void SetUp() override {
        World::SetUp();
        // mog 1: 100 kcal, rate 1; mog 2: 100 kcal, rate 1.2; mog 3: 999 kcal; mog 4: rate -1.5
        writeMaster<MogEntity>("mog",
                               {{"id", 'k'}, {"base_calory", 'i'}, {"grade_rate", 'r'}, {"mog_image", 't'}},
                               {{"1", "100", "1", "a.png"},
                                {"2", "100", "1.2", "b.png"},
                                {"3", "999", "1", "c.png"},
                                {"4", "100", "-1.5", "d.png"}});
        // The third value of a row is the extra fever time in seconds, the sixth the calorie bonus
        // in percent: costume 2 gives 4 s and 20 %.
        writeCostumes({{"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", ""},
                       {"2", "0", "4", "0", "0", "20", "0", "0", "0", "0", "0", ""},
                       {"3", "0", "0", "0", "0", "50", "0", "0", "0", "0", "0", ""},
                       {"4", "0", "0", "0", "0", "-90", "0", "0", "0", "0", "0", ""},
                       {"5", "0", "0", "0", "0", "-150", "0", "0", "0", "0", "0", ""}});
        gm = start();
        digest = gm->getDigestSvc();
        ASSERT_NE(digest, nullptr);
    }

    // The update has to come after the edit. Without it the service would go on calculating with
    // the bonus of the costume worn before.
    void equip(int costumeId, int grade) {
        editPlayer([&](PlayerEntity& p) {
            p.equipment_costume_id = costumeId;
            p.grade = grade;
        });
        digest->updateCostumeCaloryInfo();
    }

    GameManager* gm = nullptr;
    DigestService* digest = nullptr;
};

// The expected values fit 1 + rate x max(1, length - threshold): lengths 5 and 6 both count one
// step (1.1), 7 counts two (1.2) and 15 counts ten (2.0).
TEST_F(DigestServiceTest, ChainMultiplierStartsAtTheThreshold) {
    struct Case {
        int length;
        float expected;
    };
    // threshold 5, rate 0.1
    const Case cases[] = {{1, 1.0f}, {4, 1.0f}, {5, 1.1f}, {6, 1.1f}, {7, 1.2f}, {15, 2.0f}};
    equip(1, 0);
    EXPECT_FLOAT_EQ(digest->getChainThreshold(), 5.0f);
    EXPECT_FLOAT_EQ(digest->getChainRate(), 0.1f);
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DigestService::chainMultiplier(c.length, 5.0f, 0.1f), c.expected) << c.length;
    }
}

TEST_F(DigestServiceTest, CaloriesByKindChainGradeAndCostume) {
    struct Case {
        int mog;
        int chain;
        int grade;
        int costume;
        std::uint64_t expected;
    };
    // Base x rate^grade x chain x costume, cut to a whole number: 100 x 1.1 x 1.5 = 165, and 172.8
    // becomes 172. A negative product has to end as 0, since the result is unsigned.
    const Case cases[] = {
        {1, 1, 0, 1, 100},  // plain
        {1, 1, 0, 2, 120},  // 20 % costume bonus
        {1, 7, 0, 1, 120},  // chain 7: x1.2
        {1, 5, 0, 3, 165},  // chain 5: x1.1, 50 % bonus
        {2, 1, 3, 1, 172},  // 1.2^3 = 1.728
        {2, 1, 0, 1, 100},  // grade 0: factor 1 for any rate
        {3, 1, 0, 4, 99},   // 999 x 0.1 = 99.9 -> 99
        {1, 1, 0, 5, 0},    // bonus below -100: negative product
        {4, 1, 3, 1, 0},    // negative rate to an odd power
        {4, 1, 2, 1, 225},  // ... and to an even one
        {42, 9, 3, 2, 0},   // no mog row
    };
    for (const Case& c : cases) {
        equip(c.costume, c.grade);
        EXPECT_EQ(digest->calcDigestCalory(c.mog, c.chain), c.expected)
            << "mog " << c.mog << " chain " << c.chain << " grade " << c.grade << " costume " << c.costume;
    }
}

TEST_F(DigestServiceTest, CaloriesAddToBothTotals) {
    // The second total starts above the 32-bit range, so a narrower sum would show.
    editPlayer([](PlayerEntity& p) {
        p.digest_calory = 50;
        p.total_digest_calory = 5000000000ULL;
    });
    equip(2, 0);
    EXPECT_EQ(digest->addDigestCalory(1, 1), 120u);
    EXPECT_EQ(digest->addDigestCalory(42, 1), 0u);
    const PlayerEntity p = gm->getPlayerEntity();
    EXPECT_EQ(p.digest_calory, 170u);
    EXPECT_EQ(p.total_digest_calory, 5000000120ULL);
}

TEST_F(DigestServiceTest, TotalsSaturateInsteadOfWrapping) {
    editPlayer([](PlayerEntity& p) {
        p.digest_calory = UINT64_MAX - 10;
        p.total_digest_calory = UINT64_MAX;
    });
    equip(1, 0);
    // The calculation itself books the gain on the player. Plain unsigned addition would wrap
    // here: UINT64_MAX - 10 + 100 gives 89.
    EXPECT_EQ(digest->calcDigestCalory(1, 1), 100u);
    EXPECT_EQ(gm->getPlayerEntity().digest_calory, UINT64_MAX);
    EXPECT_EQ(gm->getPlayerEntity().total_digest_calory, UINT64_MAX);
}

TEST_F(DigestServiceTest, CostumeBonusStaysUntilTheNextUpdate) {
    equip(2, 0);
    // Edits the player directly instead of through equip(), so the 20 % of costume 2 still applies
    // until the update brings in the 50 % of costume 3.
    editPlayer([](PlayerEntity& p) { p.equipment_costume_id = 3; });
    EXPECT_EQ(digest->calcDigestCalory(1, 1), 120u);
    digest->updateCostumeCaloryInfo();
    EXPECT_EQ(digest->calcDigestCalory(1, 1), 150u);
}

TEST_F(DigestServiceTest, FeverTimeAddsTheEquippedCostume) {
    equip(1, 0);
    EXPECT_FLOAT_EQ(digest->getDigestFeverTime(), 10.0f);
    editPlayer([](PlayerEntity& p) { p.equipment_costume_id = 2; });
    EXPECT_FLOAT_EQ(digest->getDigestFeverTime(), 14.0f);
    editPlayer([](PlayerEntity& p) { p.equipment_costume_id = 77; });  // no row: no bonus
    EXPECT_FLOAT_EQ(digest->getDigestFeverTime(), 10.0f);
}

// The list overload needs no more from an element than getFoodId(), so this small type can stand
// in for an orb.
struct Orb {
    int foodId;
    int getFoodId() const { return foodId; }
};

TEST_F(DigestServiceTest, AListOfOrbsAddsEachWithOneChainLength) {
    equip(1, 0);
    Orb a{1}, b{3}, c{42};
    std::vector<Orb*> orbs{&a, nullptr, &b, &c};
    // The null entry is skipped, and the chain length is the argument, not the list size: 999 x
    // 1.2 = 1198.8 counts as 1198.
    digest->addDigestCalory(orbs, 7);  // 120 + 1198 + 0
    EXPECT_EQ(gm->getPlayerEntity().digest_calory, 1318u);
}

TEST_F(DigestServiceTest, GaugeFlagStartsClear) {
    EXPECT_FALSE(digest->getIsGaugeMax());
    digest->setIsGaugeMax(true);
    EXPECT_TRUE(digest->getIsGaugeMax());
}

}  // namespace

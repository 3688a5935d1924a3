/*
 * Checks the stored list of mogs that the orb service keeps: adding, updating, removing and
 * renumbering entries, alone and in batches. The service works on the list held by the game
 * manager, so tests fill it through addOrbInfo() or setMogList() and compare ids, kinds and order
 * afterwards. Ids come from a counter that is raised before use; renumbering makes them dense from
 * 0, and a start over stored rows continues from the highest id.
 */
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Service/OrbService.h"
#include "Service/ServiceTestSupport.h"

namespace {

// gold 101, silver 102, bronze 103 (the default parameter row)
class OrbServiceTest : public servicetest::World {
protected:
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const PlayerMogEntity& m : GameManager::getInstance()->getMogList()) out.push_back(m.id);
        return out;
    }
    std::vector<int> kinds() const {
        std::vector<int> out;
        for (const PlayerMogEntity& m : GameManager::getInstance()->getMogList()) out.push_back(m.mog_id);
        return out;
    }
};

// The removal calls need only getId() from a piece, so this type is enough to name the entry to
// remove.
struct Piece {
    int id;
    int getId() const { return id; }
};

TEST_F(OrbServiceTest, RemovalKeepsOrderAndRenumberingGivesDenseIds) {
    OrbService* orbs = start()->getOrbSvc();
    ASSERT_NE(orbs, nullptr);
    orbs->addOrbInfo(1, 10, 20);
    orbs->addOrbInfo(2, 11, 21);
    orbs->addOrbInfo(3, 12, 22);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
    // The ids shift from 1..3 to 0..2 and the counter becomes 3, the number of entries.
    orbs->renumberIds();
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(orbs->getId(), 3);

    Piece middle{1};
    orbs->removeOrbInfo(&middle);
    // The cast gives the null pointer a type for the template to work with; the call must change
    // nothing.
    orbs->removeOrbInfo(static_cast<Piece*>(nullptr));
    EXPECT_EQ(ids(), (std::vector<int>{0, 2}));
    EXPECT_EQ(kinds(), (std::vector<int>{1, 3}));
    orbs->renumberIds();
    EXPECT_EQ(ids(), (std::vector<int>{0, 1}));
    // Renumbering two entries left the counter at 2, so the new one gets 3 and id 2 stays unused.
    orbs->addOrbInfo(4, 0, 0);
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 3}));
}

TEST_F(OrbServiceTest, RemovingSeveralPiecesAndUpdatingPlaces) {
    OrbService* orbs = start()->getOrbSvc();
    for (int kind : {5, 6, 7, 8}) orbs->addOrbInfo(kind, 0, 0);
    // Pieces 2 and 4 exist, 99 does not and must not disturb the removal of the one after it.
    Piece a{2}, b{4}, missing{99};
    orbs->removeOrbsInfo(std::vector<Piece*>{&a, &missing, &b});
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    orbs->updateOrbInfo(3, 9, nan, 50);
    const std::vector<PlayerMogEntity> list = orbs->getOrbList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].mog_id, 9);
    EXPECT_TRUE(std::isnan(list[1].position_x));  // no stored place, kept in memory as it is
    EXPECT_FLOAT_EQ(list[1].position_y, 50);
    EXPECT_EQ(list[0].mog_id, 5);
}

// The one-pass write-back and removal give what record-by-record calls give, duplicates and
// unknown ids included.
TEST_F(OrbServiceTest, BatchWriteBackAndRemovalMatchOneByOne) {
    GameManager* gm = start();
    OrbService* orbs = gm->getOrbSvc();
    std::mt19937 random(3);
    std::uniform_int_distribution<int> id(0, 60);
    std::vector<PlayerMogEntity> stored;
    // 200 records share 61 possible ids, so duplicates are certain and both ways must treat them
    // alike.
    for (int i = 0; i < 200; ++i) stored.push_back({id(random), i % 7, float(i), float(-i)});
    std::vector<PlayerMogEntity> updates;
    // Each update has its own mog id, which shows which one won when several name the same record.
    for (int i = 0; i < 150; ++i) updates.push_back({id(random), 100 + i, float(i) * 0.5f, float(i) * 2.0f});
    std::vector<int> removals;
    for (int i = 0; i < 25; ++i) removals.push_back(id(random));
    // Compares entry by entry, so a different order counts as a difference. Exact float comparison
    // works because both sides hold the same unrounded values.
    auto same = [](const std::vector<PlayerMogEntity>& a, const std::vector<PlayerMogEntity>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].id != b[i].id || a[i].mog_id != b[i].mog_id || a[i].position_x != b[i].position_x ||
                a[i].position_y != b[i].position_y)
                return false;
        return true;
    };

    gm->setMogList(stored);
    for (const PlayerMogEntity& u : updates) orbs->updateOrbInfo(u.id, u.mog_id, u.position_x, u.position_y);
    for (int r : removals) orbs->removeOrbInfoById(r);
    const std::vector<PlayerMogEntity> oneByOne = orbs->getOrbList();

    // Both ways must start from the same list, so it is set again before the batch calls.
    gm->setMogList(stored);
    orbs->updateOrbsInfo(updates);
    orbs->removeOrbsInfoByIds(removals);
    EXPECT_TRUE(same(orbs->getOrbList(), oneByOne));
    // Makes sure that some removal really hit a record; otherwise the comparison would prove
    // little.
    EXPECT_LT(oneByOne.size(), stored.size());

    std::vector<Piece> pieces;
    for (int r : removals) pieces.push_back({r});
    std::vector<Piece*> pointers{nullptr};
    // Addresses are taken only after the vector is complete, because growing it could move the
    // pieces and leave the pointers dangling.
    for (Piece& p : pieces) pointers.push_back(&p);
    gm->setMogList(stored);
    orbs->updateOrbsInfo(updates);
    orbs->removeOrbsInfo(pointers);
    EXPECT_TRUE(same(orbs->getOrbList(), oneByOne));
}

// The ordinary mogs 5 and 6 had ids 2 and 4. The special ones keep 1, 3 and 5, as removal does not
// renumber.
TEST_F(OrbServiceTest, RemoveAllKeepsTheSpecialMogsInOrder) {
    OrbService* orbs = start()->getOrbSvc();
    for (int kind : {101, 5, 103, 6, 102}) orbs->addOrbInfo(kind, 0, 0);
    orbs->removeAllOrbsInfo();
    EXPECT_EQ(kinds(), (std::vector<int>{101, 103, 102}));
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 5}));
}

TEST_F(OrbServiceTest, SpecialOrbIsOneOfTheThreeIds) {
    OrbService* orbs = start()->getOrbSvc();
    struct Case {
        int id;
        bool special;
    };
    const Case cases[] = {{101, true}, {102, true}, {103, true}, {1, false}, {0, false}, {104, false}};
    for (const Case& c : cases) EXPECT_EQ(orbs->isSpecialOrb(c.id), c.special) << c.id;
}

TEST_F(OrbServiceTest, FlagsOfANewInstance) {
    OrbService* orbs = start()->getOrbSvc();
    EXPECT_TRUE(orbs->getCanTouchSpecialMog());
    EXPECT_TRUE(orbs->getIsShowDigestVideoPopup());
    EXPECT_TRUE(orbs->getIsShowDigestFeverBtn());
    EXPECT_FALSE(orbs->getIsOrbFever());
    EXPECT_FALSE(orbs->getIsOrbFeverScene());
}

TEST_F(OrbServiceTest, StoredMogsKeepTheirIdsAfterARestart) {
    std::vector<TypedRow> rows;
    for (int id : {0, 1, 2, 3, 4}) {
        PlayerMogEntity m;
        m.id = id;
        m.mog_id = 10 + id;
        rows.push_back(m.convertToMap());
    }
    ASSERT_EQ(PlayerDAO<PlayerMogEntity>::getInstance()->insertMultipleRecords(rows, true), 0);

    OrbService* orbs = start()->getOrbSvc();
    // Loading sets the counter to the highest id, 4, and not to the number of entries, 5, as
    // renumbering would. The next id is 5 either way free of a clash.
    EXPECT_EQ(orbs->getId(), 4);
    orbs->addOrbInfo(99, 0, 0);  // a fever orb before any renumbering
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Exactly one entry may go: had the added orb received a stored id, removing by id could hit
    // two.
    Piece stored{1};
    orbs->removeOrbInfo(&stored);
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 3, 4, 5}));
}

}  // namespace

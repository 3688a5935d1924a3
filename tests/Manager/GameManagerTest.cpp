/*
 * Checks that the game manager's state survives a save and a restart, that new ids do not clash
 * with stored ones, and that its service references are counted correctly. Each test works on a
 * database in its own temporary directory. fresh() plays the restart: it drops the manager with
 * all it holds in memory while the file stays. After that the player record can be read at once,
 * but the lists are empty until init() loads them.
 */
#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "DataModel/Entity/RankingEatCount.h"
#include "Manager/GameManager.h"
#include "ManagerTestSupport.h"
#include "Service/CommonService.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"

namespace {

// The directory member is built before SetUp runs and goes away after TearDown, so the tables are
// opened inside it and the manager is gone before the folder is.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::GLView* view = engine::GLView::create("gorble");
        // The window size matters to the save: a mog without a usable place is stored at a
        // position worked out from 640 by 1136.
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        engine::Director::getInstance()->setOpenGLView(view);
        managertest::initPlayerTables();
        GameManager::destroy();
    }
    void TearDown() override {
        GameManager::destroy();
        engine::Director::getInstance()->reset();
    }

    // EXPECT is used because ASSERT can only stand in a function that returns void.
    static GameManager* fresh() {
        GameManager::destroy();
        GameManager* gm = GameManager::getInstance();
        EXPECT_NE(gm, nullptr);
        return gm;
    }

    managertest::TempDir dir_;
};

// Everything the manager holds survives save, destroy, a new manager and init.
TEST_F(GameManagerTest, SaveThenRestartGivesBackEveryList) {
    GameManager* gm = fresh();
    gm->init();
    PlayerEntity player = gm->getPlayerEntity();
    player.grade = 4;
    // Larger than 32 bits can hold, so a value cut short on the way to the table or back would
    // show.
    player.total_digest_calory = 7000000000ull;
    gm->setPlayerEntity(player);
    // The ids are out of order on purpose. Saving numbers the foods 0, 1, 2 by their place in the
    // list, so food 13 goes from id 2, which it has by chance, to id 2 as the third entry, and
    // food 12 from 9 to 1.
    gm->setGivingFoodList({{5, 11, 1.0f, 2.0f}, {9, 12, 3.0f, 4.0f}, {2, 13, 5.0f, 6.0f}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One coordinate that is not a number makes the save replace both in the stored row, while the
    // list in memory keeps its NaN.
    gm->setMogList({{0, 1, nan, 30.0f}, {1, 2, 40.0f, 50.0f}});
    PlayerRankingEntity ranking;
    ranking.id = 1;
    // The entity holds the count in masked form, so it is written through masked() and compared
    // through plain().
    ranking.ranking_eat_count = RankingEatCount::masked(7);
    ranking.has_seen = true;
    gm->setPlayerRankingList({ranking});
    // This is 4294967301; cut to 32 bits it would come back as 5.
    gm->setEatFoodList({{11, 4294967296ull + 5}});
    gm->setCostumeList({{1}, {2}});
    PlayerDataMigrationEntity migration = gm->getPlayerDataMigrationEntity();
    migration.migration_id = "ABCDEFGH1234";
    migration.expiration_time = 42;
    gm->setPlayerDataMigrationEntity(migration);

    ASSERT_EQ(gm->savePlayerData(), 0);
    // the foods were renumbered in memory as in the table
    const auto foods = gm->getGivingFoodList();
    ASSERT_EQ(foods.size(), 3u);
    EXPECT_EQ(foods[0].id, 0);
    EXPECT_EQ(foods[2].id, 2);
    EXPECT_EQ(foods[2].food_id, 13);
    EXPECT_TRUE(std::isnan(gm->getMogList()[0].position_x));

    gm = fresh();
    EXPECT_FALSE(GameManager::IsInit());
    EXPECT_EQ(gm->getPlayerEntity().grade, 4);
    EXPECT_TRUE(gm->getMogList().empty());
    gm->init();
    EXPECT_TRUE(GameManager::IsInit());
    EXPECT_EQ(gm->getPlayerEntity().total_digest_calory, 7000000000ull);
    const auto loadedFoods = gm->getGivingFoodList();
    ASSERT_EQ(loadedFoods.size(), 3u);
    EXPECT_EQ(loadedFoods[1].id, 1);
    EXPECT_EQ(loadedFoods[1].food_id, 12);
    const auto mogs = gm->getMogList();
    ASSERT_EQ(mogs.size(), 2u);
    // 640 * 0.5 = 320 and 1136 * 1.5 = 1704. The valid y of 30 was given up together with the
    // missing x.
    EXPECT_FLOAT_EQ(mogs[0].position_x, 320.0f);
    EXPECT_FLOAT_EQ(mogs[0].position_y, 1704.0f);
    EXPECT_FLOAT_EQ(mogs[1].position_x, 40.0f);
    ASSERT_EQ(gm->getPlayerRankingList().size(), 1u);
    EXPECT_EQ(RankingEatCount::plain(gm->getPlayerRankingList()[0].ranking_eat_count), 7);
    EXPECT_TRUE(gm->getPlayerRankingList()[0].has_seen);
    ASSERT_EQ(gm->getEatFoodList().size(), 1u);
    EXPECT_EQ(gm->getEatFoodList()[0].eat_count, 4294967301ull);
    ASSERT_EQ(gm->getCostumeList().size(), 2u);
    EXPECT_EQ(gm->getPlayerDataMigrationEntity().migration_id, "ABCDEFGH1234");
    EXPECT_EQ(gm->getPlayerDataMigrationEntity().expiration_time, 42);
    EXPECT_FALSE(gm->getPlayerDataMigrationEntity().uuid.empty());

    // a second init loads each row once
    gm->init();
    EXPECT_EQ(gm->getGivingFoodList().size(), 3u);
    EXPECT_EQ(gm->getMogList().size(), 2u);
    EXPECT_EQ(gm->getPlayerRankingList().size(), 1u);
    EXPECT_EQ(gm->getEatFoodList().size(), 1u);
    EXPECT_EQ(gm->getCostumeList().size(), 2u);
    engine::AutoreleasePool::instance().drain();
}

// After a restart the id counters start above the stored ids, so a new mog or food never
// takes the id of a stored one.
TEST_F(GameManagerTest, IdCountersStartAboveTheLoadedIds) {
    GameManager* gm = fresh();
    gm->init();
    std::vector<PlayerMogEntity> mogs;
    // The gap before 17 matters: a counter started from the number of rows, 4, would pass for a
    // while and then run into the stored id 17.
    for (int id : {0, 1, 2, 17}) mogs.push_back({id, 1, 10.0f, 10.0f});
    gm->setMogList(mogs);
    gm->setGivingFoodList({{0, 1, 1.0f, 1.0f}, {1, 1, 1.0f, 1.0f}});
    ASSERT_EQ(gm->savePlayerData(), 0);

    gm = fresh();
    gm->init();
    EXPECT_EQ(gm->getLoadedMaxMogId(), 17);
    EXPECT_EQ(gm->getLoadedMaxGivingFoodId(), 1);
    ASSERT_NE(gm->getOrbSvc(), nullptr);
    // At least 17 is asked for, not an exact value, so the check holds whether the counter keeps
    // the last id used or the next one.
    EXPECT_GE(gm->getOrbSvc()->getId(), 17);
    gm->getOrbSvc()->addOrbInfo(2, 5.0f, 5.0f);
    std::set<int> ids;
    // insert() reports false in second when the id is already in the set. The four loaded mogs and
    // the added one must give five different ids.
    for (const auto& m : gm->getMogList()) EXPECT_TRUE(ids.insert(m.id).second) << "duplicate id " << m.id;
    EXPECT_EQ(ids.size(), 5u);
    ASSERT_NE(gm->getGivingFoodSvc(), nullptr);
    EXPECT_GE(gm->getGivingFoodSvc()->getId(), 1);
    engine::AutoreleasePool::instance().drain();
}

TEST_F(GameManagerTest, FreshManagerAndServiceReferences) {
    GameManager* gm = fresh();
    EXPECT_FALSE(GameManager::IsInit());
    EXPECT_EQ(gm->getCommonSvc(), nullptr);
    EXPECT_EQ(gm->getRankingSvc(), nullptr);
    EXPECT_EQ(gm->getSceneInfo(), GameManager::kSceneGivingFood);
    EXPECT_FLOAT_EQ(gm->getFoodGenerateSpeedRate(), 1.0f);
    EXPECT_FALSE(gm->getIsShowRankingPopStart());
    // no grade row: the cached grade stays the default record
    gm->init();
    EXPECT_EQ(gm->getGradeEntity().id, 1);
    EXPECT_EQ(gm->getGradeEntity().upgrade_calory, 0u);
    ASSERT_NE(gm->getCommonSvc(), nullptr);

    CommonService* held = gm->getCommonSvc();
    // Pending autoreleases would lower the reference count later, so they are settled before the
    // count is taken.
    engine::AutoreleasePool::instance().drain();
    held->retain();  // keeps it alive to look at after the manager lets go
    const unsigned count = held->getReferenceCount();
    gm->setCommonSvc(held);  // the pointer already held: nothing changes
    EXPECT_EQ(held->getReferenceCount(), count);
    CommonService* other = CommonService::create();
    gm->setCommonSvc(other);
    // Only the manager's own reference is given up; the one retained above still keeps the object
    // alive for this check.
    EXPECT_EQ(held->getReferenceCount(), count - 1);
    EXPECT_EQ(gm->getCommonSvc(), other);
    // Balances the retain above. The object may be destroyed here, so held is not used again.
    held->release();
    engine::AutoreleasePool::instance().drain();

    GameManager::destroy();
    EXPECT_FALSE(GameManager::IsInit());
}

}  // namespace

#include "Manager/PlayerStateStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "DataModel/DAO/DatabaseScope.h"
#include "engine/base/Log.h"

namespace {

bool isPlace(float value) {
    return std::isfinite(value);
}

// Rows with id 1 in `table` on the scope's connection: 1, 0, or -1 when it cannot be read.
int rowOneCount(sqlite3* db, const char* table) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string("SELECT count(*) FROM ") + table + " WHERE id = 1";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return -1;
    }
    int count = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int(stmt, 0) > 0 ? 1 : 0;
    sqlite3_finalize(stmt);
    return count;
}

// updateData reports nothing; inside the scope its effect is checked by the change count:
// a present row 1 must have been written.
template <typename E>
int updateRowOne(sqlite3* db, const E& record, const char* table) {
    const int present = rowOneCount(db, table);
    if (present < 0) return SQLITE_ERROR;
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    PlayerDAO<E>::getInstance()->updateData(record);
    if (present == 1 && sqlite3_total_changes64(db) == before) return SQLITE_ERROR;
    return SQLITE_OK;
}

// The row of the first record of each id, in list order; a later record with a taken id is
// left out.
template <typename E, typename ToRow>
std::vector<TypedRow> firstOfEachId(const std::vector<E>& list, ToRow toRow) {
    std::set<std::int32_t> written;
    std::vector<TypedRow> rows;
    for (const E& e : list)
        if (written.insert(e.id).second) rows.push_back(toRow(e));
    return rows;
}

template <typename E>
int rewrite(const std::vector<TypedRow>& rows) {
    return PlayerDAO<E>::getInstance()->insertMultipleRecords(rows, true);
}

}  // namespace

std::vector<TypedRow> PlayerStateStore::givingFoodRows(const std::vector<PlayerGivingFoodEntity>& list,
                                                       float windowWidth, float windowHeight) {
    std::vector<TypedRow> rows;
    rows.reserve(list.size());
    for (const PlayerGivingFoodEntity& food : list) {
        if (isPlace(food.position_x) && isPlace(food.position_y)) {
            rows.push_back(food.convertToMap());
        } else {
            PlayerGivingFoodEntity placed = food;
            placed.position_x = windowWidth * 0.5f;
            placed.position_y = windowHeight * 1.5f;
            rows.push_back(placed.convertToMap());
        }
    }
    return rows;
}

std::vector<TypedRow> PlayerStateStore::mogRows(const std::vector<PlayerMogEntity>& list, float windowWidth,
                                                float windowHeight) {
    std::int64_t next = 0;
    for (const PlayerMogEntity& mog : list) next = std::max<std::int64_t>(next, std::int64_t(mog.id) + 1);
    std::set<std::int32_t> written;
    std::vector<TypedRow> rows;
    rows.reserve(list.size());
    for (const PlayerMogEntity& mog : list) {
        PlayerMogEntity row = mog;
        if (!isPlace(row.position_x) || !isPlace(row.position_y)) {
            // above the top of the window, from where the bowl lets it fall
            row.position_x = windowWidth * 0.5f;
            row.position_y = windowHeight * 1.5f;
        }
        if (!written.insert(row.id).second) {
            if (next > INT32_MAX) continue;  // no free id left: this duplicate is not stored
            row.id = static_cast<std::int32_t>(next++);
            written.insert(row.id);
        }
        rows.push_back(row.convertToMap());
    }
    return rows;
}

std::vector<TypedRow> PlayerStateStore::rankingRows(const std::vector<PlayerRankingEntity>& list) {
    return firstOfEachId(list, [](const PlayerRankingEntity& r) { return r.convertToMap(); });
}

std::vector<TypedRow> PlayerStateStore::eatFoodRows(const std::vector<PlayerEatFoodEntity>& list) {
    return firstOfEachId(list, [](const PlayerEatFoodEntity& e) { return e.convertToMap(); });
}

std::vector<TypedRow> PlayerStateStore::costumeRows(const std::vector<PlayerCostumeEntity>& list) {
    return firstOfEachId(list, [](const PlayerCostumeEntity& c) {
        return TypedRow{{kColumnInteger, std::to_string(c.id)}};
    });
}

int PlayerStateStore::save(const PlayerState& state, float windowWidth, float windowHeight) {
    // rows are built (and repaired) before the transaction starts
    const std::vector<TypedRow> foods = givingFoodRows(state.givingFoods, windowWidth, windowHeight);
    const std::vector<TypedRow> rankings = rankingRows(state.rankings);
    const std::vector<TypedRow> mogs = mogRows(state.mogs, windowWidth, windowHeight);
    const std::vector<TypedRow> eatFoods = eatFoodRows(state.eatFoods);
    const std::vector<TypedRow> costumes = costumeRows(state.costumes);

    const std::string path = PlayerDAO<PlayerEntity>::getInstance()->getDBPath();
    // the one transaction covers only tables of the same file
    const std::string paths[] = {
        PlayerDAO<PlayerGivingFoodEntity>::getInstance()->getDBPath(),
        PlayerDAO<PlayerRankingEntity>::getInstance()->getDBPath(),
        PlayerDAO<PlayerMogEntity>::getInstance()->getDBPath(),
        PlayerDAO<PlayerEatFoodEntity>::getInstance()->getDBPath(),
        PlayerDAO<PlayerCostumeEntity>::getInstance()->getDBPath(),
        PlayerDAO<PlayerDataMigrationEntity>::getInstance()->getDBPath(),
    };
    for (const std::string& other : paths) {
        if (other != path) {
            engine::log("セーブ失敗 : player tables in different files");
            return SQLITE_MISUSE;
        }
    }
    DatabaseScope scope(path);
    if (!scope.isOpen()) {
        engine::log("セーブ失敗 : open %d", scope.result());
        return scope.result() != SQLITE_OK ? scope.result() : SQLITE_ERROR;
    }
    sqlite3* db = scope.connection();
    int rc = updateRowOne(db, state.player, "player");
    if (rc == SQLITE_OK) rc = rewrite<PlayerGivingFoodEntity>(foods);
    if (rc == SQLITE_OK) rc = rewrite<PlayerRankingEntity>(rankings);
    if (rc == SQLITE_OK) rc = rewrite<PlayerMogEntity>(mogs);
    if (rc == SQLITE_OK) rc = rewrite<PlayerEatFoodEntity>(eatFoods);
    if (rc == SQLITE_OK) rc = rewrite<PlayerCostumeEntity>(costumes);
    if (rc == SQLITE_OK) rc = updateRowOne(db, state.dataMigration, "player_data_migration");
    if (rc != SQLITE_OK) {
        engine::log("セーブ失敗 : %d", rc);
        scope.rollback();
        return rc;
    }
    rc = scope.commit();
    if (rc != SQLITE_OK) engine::log("セーブ失敗 : commit %d", rc);
    return rc;
}

void PlayerStateStore::loadLists(PlayerState& state) {
    PlayerDAO<PlayerGivingFoodEntity>::getInstance()->getAllEntityDataList(state.givingFoods);
    PlayerDAO<PlayerMogEntity>::getInstance()->getAllEntityDataList(state.mogs);
    PlayerDAO<PlayerRankingEntity>::getInstance()->getAllEntityDataList(state.rankings);
    PlayerDAO<PlayerEatFoodEntity>::getInstance()->getAllEntityDataList(state.eatFoods);
    PlayerDAO<PlayerDataMigrationEntity>::getInstance()->getEntityDataById(1, state.dataMigration);
    PlayerDAO<PlayerCostumeEntity>::getInstance()->getAllEntityDataList(state.costumes);
}

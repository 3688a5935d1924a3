/*
 * Turns the player's state in memory into rows, writes them to SQLite in one transaction, and
 * reads the lists back. A save first copies and repairs its lists, so the caller's state stays
 * untouched and bad records are dealt with before the scope is opened. It then checks that the
 * tables share one file and runs the table writes one after another; the first nonzero code skips
 * the rest and leads to a rollback.
 */
#include "Manager/PlayerStateStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>

#include "DataModel/DAO/CellText.h"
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
    // Stays -1 when the step gives no row, so a failed read is not taken for a missing row.
    int count = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int(stmt, 0) > 0 ? 1 : 0;
    sqlite3_finalize(stmt);
    return count;
}

// updateData reports nothing; inside the scope its effect is checked by the change count:
// a present row 1 must have been written.
template <typename E>
int updateRowOne(sqlite3* db, const E& record, const char* table) {
    // A missing row 1 is not an error: the update then has nothing to change and SQLITE_OK is
    // returned.
    const int present = rowOneCount(db, table);
    if (present < 0) return SQLITE_ERROR;
    // The total covers the whole life of the connection, so only the difference across the update
    // matters. SQLite counts a matched row even when the new values equal the old ones, so saving
    // an unchanged player still passes.
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    PlayerDAO<E>::getInstance()->updateData(record);
    if (present == 1 && sqlite3_total_changes64(db) == before) return SQLITE_ERROR;
    return SQLITE_OK;
}

// The row of the first record of each id, in list order; a later record with a taken id is
// left out, and its table and id logged.
template <typename E, typename ToRow>
std::vector<TypedRow> firstOfEachId(const std::vector<E>& list, const char* table, ToRow toRow) {
    std::set<std::int32_t> written;
    std::vector<TypedRow> rows;
    rows.reserve(list.size());
    for (const E& e : list) {
        // With ids 3, 5, 3 the rows of the first 3 and of 5 are kept, and the last 3 is logged.
        if (written.insert(e.id).second)
            rows.push_back(toRow(e));
        else
            engine::log("save: duplicate %s id %d dropped", table, static_cast<int>(e.id));
    }
    return rows;
}

template <typename E>
int rewrite(const std::vector<TypedRow>& rows) {
    return PlayerDAO<E>::getInstance()->insertMultipleRecords(rows, true);
}

// Foods and mogs share their four columns: id, the food or mog kind, the place.
template <typename E>
int rewritePlaced(const std::vector<E>& list, std::int32_t E::*kind) {
    // The binder reads record r straight from the list, held by reference; kind selects food_id or
    // mog_id, so one function serves both types. SQLite numbers its parameters from 1.
    return PlayerDAO<E>::getInstance()->insertBoundRows(
        list.size(),
        [&list, kind](sqlite3_stmt* stmt, std::size_t r) {
            const E& e = list[r];
            sqlite3_bind_int64(stmt, 1, e.id);
            sqlite3_bind_int64(stmt, 2, e.*kind);
            // the stored numbers are those of the six-decimal text form
            sqlite3_bind_double(stmt, 3, CellText::sixDecimals(e.position_x));
            sqlite3_bind_double(stmt, 4, CellText::sixDecimals(e.position_y));
        },
        true);
}

// One bad coordinate replaces both, so a record never keeps half of its old place. In a window of
// 640 by 960 the new place is (320, 1440).
template <typename E>
void placeAboveTheWindow(E& e, float windowWidth, float windowHeight) {
    if (isPlace(e.position_x) && isPlace(e.position_y)) return;
    e.position_x = windowWidth * 0.5f;
    e.position_y = windowHeight * 1.5f;
}

}  // namespace

std::vector<PlayerGivingFoodEntity> PlayerStateStore::givingFoodsToWrite(
    const std::vector<PlayerGivingFoodEntity>& list, float windowWidth, float windowHeight) {
    std::vector<PlayerGivingFoodEntity> out = list;
    for (PlayerGivingFoodEntity& food : out) placeAboveTheWindow(food, windowWidth, windowHeight);
    return out;
}

std::vector<PlayerMogEntity> PlayerStateStore::mogsToWrite(const std::vector<PlayerMogEntity>& list,
                                                           float windowWidth, float windowHeight) {
    std::vector<PlayerMogEntity> out = list;
    bool rising = true;  // the usual list: ids in increasing order, so none repeats
    std::int64_t next = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        placeAboveTheWindow(out[i], windowWidth, windowHeight);
        // A list that is merely out of order also clears the flag; it takes the longer path below
        // and comes out with its ids unchanged.
        if (i > 0 && out[i].id <= out[i - 1].id) rising = false;
        // Widened before adding 1, since an id of INT32_MAX would overflow 32 bits. Starting from
        // 0 keeps replacement ids from being negative.
        next = std::max<std::int64_t>(next, std::int64_t(out[i].id) + 1);
    }
    if (rising) return out;
    std::unordered_set<std::int32_t> written;
    written.reserve(out.size() * 2);
    std::vector<PlayerMogEntity> kept;
    kept.reserve(out.size());
    // The first holder of an id keeps it and later ones are renumbered. With ids 4, 7, 4 next is
    // 8, so the list is written as 4, 7, 8.
    for (PlayerMogEntity& mog : out) {
        if (!written.insert(mog.id).second) {
            if (next > INT32_MAX) {
                engine::log("save: duplicate player_mog id %d dropped", static_cast<int>(mog.id));
                continue;  // no free id left
            }
            mog.id = static_cast<std::int32_t>(next++);
            written.insert(mog.id);
        }
        kept.push_back(mog);
    }
    return kept;
}

std::vector<TypedRow> PlayerStateStore::rankingRows(const std::vector<PlayerRankingEntity>& list) {
    return firstOfEachId(list, "player_ranking",
                         [](const PlayerRankingEntity& r) { return r.convertToMap(); });
}

std::vector<TypedRow> PlayerStateStore::eatFoodRows(const std::vector<PlayerEatFoodEntity>& list) {
    return firstOfEachId(list, "player_eat_food_entity",
                         [](const PlayerEatFoodEntity& e) { return e.convertToMap(); });
}

std::vector<TypedRow> PlayerStateStore::costumeRows(const std::vector<PlayerCostumeEntity>& list) {
    return firstOfEachId(list, "player_costume_entity", [](const PlayerCostumeEntity& c) {
        return TypedRow{{kColumnInteger, std::to_string(c.id)}};
    });
}

int PlayerStateStore::save(const PlayerState& state, float windowWidth, float windowHeight) {
    // rows are built (and repaired) before the transaction starts
    const std::vector<PlayerGivingFoodEntity> foods =
        givingFoodsToWrite(state.givingFoods, windowWidth, windowHeight);
    const std::vector<TypedRow> rankings = rankingRows(state.rankings);
    const std::vector<PlayerMogEntity> mogs = mogsToWrite(state.mogs, windowWidth, windowHeight);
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
    // Paths are compared as strings before the scope is opened, so a mismatch returns with nothing
    // written.
    for (const std::string& other : paths) {
        if (other != path) {
            engine::log("セーブ失敗 : player tables in different files");
            return SQLITE_MISUSE;
        }
    }
    DatabaseScope scope(path);
    if (!scope.isOpen()) {
        engine::log("セーブ失敗 : open %d", scope.result());
        // If the scope is not open but its result is SQLITE_OK, returning that would tell the
        // caller the save worked.
        return scope.result() != SQLITE_OK ? scope.result() : SQLITE_ERROR;
    }
    sqlite3* db = scope.connection();
    // Each step runs only while rc is SQLITE_OK, so rc ends up holding the first failure. A
    // further table needs a step in this chain and its path in the list above.
    int rc = updateRowOne(db, state.player, "player");
    if (rc == SQLITE_OK) rc = rewritePlaced(foods, &PlayerGivingFoodEntity::food_id);
    if (rc == SQLITE_OK) rc = rewrite<PlayerRankingEntity>(rankings);
    if (rc == SQLITE_OK) rc = rewritePlaced(mogs, &PlayerMogEntity::mog_id);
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

// Start from empty lists: after a second call on the same state each list would hold its rows
// twice, and the next save would renumber the repeated mogs and store them as extra ones.
void PlayerStateStore::loadLists(PlayerState& state) {
    PlayerDAO<PlayerGivingFoodEntity>::getInstance()->getAllEntityDataList(state.givingFoods);
    PlayerDAO<PlayerMogEntity>::getInstance()->getAllEntityDataList(state.mogs);
    PlayerDAO<PlayerRankingEntity>::getInstance()->getAllEntityDataList(state.rankings);
    PlayerDAO<PlayerEatFoodEntity>::getInstance()->getAllEntityDataList(state.eatFoods);
    PlayerDAO<PlayerDataMigrationEntity>::getInstance()->getEntityDataById(1, state.dataMigration);
    PlayerDAO<PlayerCostumeEntity>::getInstance()->getAllEntityDataList(state.costumes);
}

// The master-data import of all six groups (2,000 rows in every table) from the downloaded zip
// bytes to committed tables, and the game manager's save with 10,000 mogs, each against a fair
// baseline on the same keyed file: one connection and one transaction per group (per save),
// one prepared statement per table with the values bound straight from the parsed document
// (from the lists), and for the import the same unzip and parse. Both sides run in alternating
// rounds, so the machine's load falls on both. Ends with `ratio <name> <value>` lines (ours
// over the baseline, the median of the rounds' ratios).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gorble/BuildSettings.h>

#include <sqlite3.h>

#include "Base/AppDelegate.h"
#include "Base/FileScramble.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/DAO/DatabaseScope.h"
#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Manager/PlayerStateStore.h"
#include "MasterData.h"
#include "Scene/LogoScene.h"
#include "Service/OrbService.h"
#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "support/RatioReporter.h"
#include "support/TempDir.h"

namespace {

// Sets the ids as well as the row count: each table gets ids 1 to 2000, distinct as the primary
// key column demands.
constexpr int kRows = 2000;
constexpr int kMogs = 10000;

// The position of a group is its kMasterType value: prepare() pushes one zip per entry in this
// order, and both import loops cast the same index to kMasterType. A changed order would hand a
// group's tables to the wrong type, and fewer entries than kMasterTypeCount would make the loops
// read past the zips.
const std::vector<std::vector<std::string>> kGroupTables = {
    {"version_info"},
    {"application"},
    {"grade", "food", "food_unlock_condition", "giving_food_parameter", "mog", "digest_parameter", "costume",
     "gacha", "system", "ranking", "reward", "video_count_condition"},
    {"stage_name", "food_name", "costume_name", "chara_talk_eat", "chara_talk_random", "system_word",
     "tutorial"},
    {"story_detail", "speaker"},
    {"banner_image", "banner_info"},
};

// Row 0 holds the column names and row 1 their SQL types, matched by position. All tables share
// these six columns, so the inserted values in prepare() must keep the same order.
const TextRows kStructure = {
    {"id", "kind", "count", "rate", "name", "word"},
    {"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL", "INTEGER NOT NULL", "REAL NOT NULL", "TEXT NOT NULL",
     "TEXT NOT NULL"},
};

struct Prepared {
    std::vector<std::string> zips;         // per group, as served
    std::map<std::string, TextRows> rows;  // per table, as the parser gives them
};

// A function-local static, so it exists from the first call until the program ends. prepare()
// appends to its zips, so that must run once, and before the first import.
Prepared& prepared() {
    static Prepared p;
    return p;
}

std::string& benchDir() {
    static std::string dir;
    return dir;
}

// Writes each group as one JSON object that maps a table name to an array: first an object with
// the column names, then one with the column types, then kRows row objects. The columns are keyed
// key_0 to key_5 throughout. The finished text is scrambled and zipped, so the timed code starts
// from the bytes a download would give.
void prepare() {
    Prepared& p = prepared();
    for (const auto& tables : kGroupTables) {
        std::string doc = "{";
        for (std::size_t t = 0; t < tables.size(); ++t) {
            // The num value equals the number of key_ entries the loop adds, so it, the loop bound
            // and the width of kStructure have to change together.
            std::string names = "{\"num\":6", types = "{\"num\":6";
            for (int c = 0; c < 6; ++c) {
                names += ",\"key_" + std::to_string(c) + "\":\"" + kStructure[0][c] + "\"";
                types += ",\"key_" + std::to_string(c) + "\":\"" + kStructure[1][c] + "\"";
            }
            doc += (t ? ",\"" : "\"") + tables[t] + "\":[" + names + "}," + types + "}";
            TextRows detail;
            for (int r = 1; r <= kRows; ++r) {
                const std::string n = std::to_string(r);
                // Row 8 becomes key_0 8, key_1 1 (8 % 7), key_2 104 (8 * 13), key_3 1.25 and key_4
                // name_8, with a non-ASCII text in key_5 so that multi-byte strings are part of
                // the load.
                doc += ",{\"key_0\":" + n + ",\"key_1\":" + std::to_string(r % 7) +
                       ",\"key_2\":" + std::to_string(r * 13) + ",\"key_3\":1.25,\"key_4\":\"name_" + n +
                       "\",\"key_5\":\"ことば" + n + "\"}";
                // Numbers are kept as text with six decimals, so row 8 starts with 8.000000,
                // 1.000000 and 104.000000, while strings stay as they are.
                detail.push_back({n + ".000000", std::to_string(r % 7) + ".000000",
                                  std::to_string(r * 13) + ".000000", "1.250000", "name_" + n, "ことば" + n});
            }
            doc += "]";
            p.rows[tables[t]] = std::move(detail);
        }
        doc += "}";
        // XOR with one byte undoes itself when applied twice, so the reader gets the JSON back by
        // the same operation. It is done before zipping, which means the import has to unzip first
        // and unscramble after.
        for (char& ch : doc)
            ch = static_cast<char>(static_cast<unsigned char>(ch) ^ gorble::build::kFileScrambleByte);
        p.zips.push_back(standin::makeZip("data.json", doc));
    }
}

// One iteration is all the groups, each from zip bytes to tables. A failed group marks the run as
// an error, and the remaining groups of that iteration still run.
void BM_ImportAllGroups(benchmark::State& state) {
    for (auto _ : state) {
        for (int g = 0; g < kMasterTypeCount; ++g) {
            const std::string& zip = prepared().zips[static_cast<std::size_t>(g)];
            if (MasterDataImport::importBody(zip.data(), zip.size(), static_cast<kMasterType>(g)) !=
                MasterImportResult::Imported)
                state.SkipWithError("import failed");
        }
    }
}

// Runs `sql` on `db`; false on failure.
bool exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// One group the plain way: the same unzip and parse, then one connection and one transaction,
// and per table drop, create and one prepared insert bound from the parsed texts.
bool plainImportGroup(const std::string& zip, kMasterType group) {
    engine::Data entry;
    // Both early returns come before the connection is opened, so they have nothing to close.
    if (FileScramble::readFirstEntryUnscrambled(zip.data(), zip.size(), entry) !=
        FileScramble::ArchiveResult::Ok)
        return false;
    ParseCenter parsed(group);
    if (!parsed.dataParse(reinterpret_cast<const char*>(entry.getBytes()), static_cast<int>(entry.getSize())))
        return false;
    sqlite3* db = nullptr;
    // From here ok carries the first failure forward: later steps are skipped through it, and
    // control still reaches the finalize and close calls below.
    bool ok = DatabaseFile::openKeyed(DatabaseFile::defaultPath(), &db) == SQLITE_OK && exec(db, "BEGIN");
    for (const auto& table : parsed.getTableMap()) {
        if (!ok) break;
        // The parser files two sets of rows per table under the table name plus a suffix, such as
        // gradeStructure and gradeDetail. A missing key makes at() throw.
        const TextRows& structure = parsed.getResultMap().at(table.first + "Structure");
        const TextRows& detail = parsed.getResultMap().at(table.first + "Detail");
        // For version_info the two texts grow to CREATE TABLE version_info (id INTEGER PRIMARY KEY
        // NOT NULL,kind INTEGER NOT NULL, and so on) and INSERT INTO version_info VALUES
        // (?,?,?,?,?,?). The insert names no columns, so values must come in the order of the
        // structure.
        std::string create = "CREATE TABLE " + table.first + " (";
        std::string insert = "INSERT INTO " + table.first + " VALUES (";
        for (std::size_t c = 0; c < structure[0].size(); ++c) {
            create += (c ? "," : "") + structure[0][c] + " " + structure[1][c];
            insert += c ? ",?" : "?";
        }
        // Earlier iterations and rounds leave the table behind in the same file, so it is dropped
        // before it is created anew.
        ok = exec(db, "DROP TABLE IF EXISTS " + table.first) && exec(db, create + ")");
        sqlite3_stmt* stmt = nullptr;
        // The insert can be compiled only once the table exists, because SQLite resolves the table
        // name while preparing.
        ok = ok && sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &stmt, nullptr) == SQLITE_OK;
        for (std::size_t r = 0; ok && r < detail.size(); ++r) {
            // Parameters count from 1. Each value is bound as text, and the column's affinity
            // turns 8.000000 into the integer 8 in an INTEGER column. SQLITE_STATIC makes SQLite
            // use the strings without copying them, which holds because parsed owns them past the
            // last step.
            for (std::size_t c = 0; c < detail[r].size(); ++c)
                sqlite3_bind_text(stmt, static_cast<int>(c + 1), detail[r][c].data(),
                                  static_cast<int>(detail[r][c].size()), SQLITE_STATIC);
            ok = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_reset(stmt) == SQLITE_OK;
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare. It has
        // to come before sqlite3_close, which refuses to close a connection that still has open
        // statements.
        sqlite3_finalize(stmt);
    }
    // After a failure no COMMIT is sent, and closing the connection rolls the open transaction
    // back. Table drops and creates are transactional in SQLite, so the group's old tables then
    // remain.
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

void BM_PlainImport(benchmark::State& state) {
    for (auto _ : state) {
        for (int g = 0; g < kMasterTypeCount; ++g) {
            if (!plainImportGroup(prepared().zips[static_cast<std::size_t>(g)], static_cast<kMasterType>(g)))
                state.SkipWithError("import failed");
        }
    }
}

struct Lists {
    std::vector<PlayerGivingFoodEntity> foods;
    std::vector<PlayerMogEntity> mogs;
    std::vector<PlayerRankingEntity> rankings;
    std::vector<PlayerEatFoodEntity> eats;
    std::vector<PlayerCostumeEntity> costumes;
};

// Built on the first call and shared as const. The benchmarks make that call before their timed
// loops, so building the lists is not measured.
const Lists& lists() {
    static const Lists l = [] {
        Lists out;
        // Mog 641, for example, gets mog_id 3 (1 + 641 % 9), x 1.25 and y 1041. The quarter keeps
        // the x values from being whole numbers.
        for (int i = 0; i < kMogs; ++i)
            out.mogs.push_back({i, 1 + i % 9, float(i % 640) + 0.25f, 900.0f + float(i % 500)});
        for (int i = 0; i < 20; ++i) out.foods.push_back({i, 1 + i, 100.0f, 400.0f});
        for (int i = 1; i <= 50; ++i) out.eats.push_back({i, std::uint64_t(i) * 100});
        for (int i = 1; i <= 20; ++i) out.costumes.push_back({i});
        out.rankings.resize(5);
        for (int i = 0; i < 5; ++i) out.rankings[static_cast<std::size_t>(i)].id = i + 1;
        return out;
    }();
    return l;
}

// Gives the manager the same lists that the plain save binds directly, so both sides write equal
// rows. It runs before the timed loop.
void fillManager() {
    GameManager* gm = GameManager::getInstance();
    gm->setMogList(lists().mogs);
    gm->setGivingFoodList(lists().foods);
    gm->setEatFoodList(lists().eats);
    gm->setCostumeList(lists().costumes);
    gm->setPlayerRankingList(lists().rankings);
}

void BM_SavePlayerData(benchmark::State& state) {
    fillManager();
    for (auto _ : state)
        if (GameManager::getInstance()->savePlayerData() != 0) state.SkipWithError("save failed");
}

// Empties `table` and refills it through one prepared statement; `bind` binds row r.
template <typename Bind>
bool refill(sqlite3* db, const char* table, const char* columns, int count, std::size_t rows, Bind bind) {
    // The delete runs on the caller's connection, inside whatever transaction is open there. Here
    // that is the scope's, so old and new rows are exchanged by one commit.
    if (!exec(db, std::string("DELETE FROM ") + table)) return false;
    std::string sql = std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (?";
    // The first placeholder is already in the text, so the loop starts at 1: a count of 4 gives
    // (?,?,?,?). count must match the number of names in columns.
    for (int c = 1; c < count; ++c) sql += ",?";
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, (sql + ")").c_str(), -1, &stmt, nullptr) == SQLITE_OK;
    for (std::size_t r = 0; ok && r < rows; ++r) {
        // Resetting a statement keeps its bindings, so bind has to set each placeholder; one left
        // out would repeat the value of the row before.
        bind(stmt, r);
        ok = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_reset(stmt) == SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return ok;
}

// The same rows in one transaction on one connection, bound straight from the lists.
void BM_PlainSave(benchmark::State& state) {
    fillManager();
    GameManager* gm = GameManager::getInstance();
    const Lists& l = lists();
    for (auto _ : state) {
        // Made and destroyed within the iteration, so the scope's whole life counts as part of a
        // save.
        DatabaseScope scope(PlayerDAO<PlayerEntity>::getInstance()->getDBPath());
        sqlite3* db = scope.connection();
        PlayerDAO<PlayerEntity>::getInstance()->updateData(gm->getPlayerEntity());
        // When the scope is not open, ok starts as false and the chain of && keeps db from being
        // used by any refill.
        bool ok = scope.isOpen();
        ok = ok && refill(db, "player_giving_food", "id,food_id,position_x,position_y", 4, l.foods.size(),
                          [&l](sqlite3_stmt* st, std::size_t r) {
                              sqlite3_bind_int64(st, 1, l.foods[r].id);
                              sqlite3_bind_int64(st, 2, l.foods[r].food_id);
                              sqlite3_bind_double(st, 3, l.foods[r].position_x);
                              sqlite3_bind_double(st, 4, l.foods[r].position_y);
                          });
        ok = ok && refill(db, "player_ranking", "id,ranking_eat_count", 2, l.rankings.size(),
                          [&l](sqlite3_stmt* st, std::size_t r) {
                              sqlite3_bind_int64(st, 1, l.rankings[r].id);
                              sqlite3_bind_int64(st, 2, l.rankings[r].ranking_eat_count);
                          });
        ok = ok && refill(db, "player_mog", "id,mog_id,position_x,position_y", 4, l.mogs.size(),
                          [&l](sqlite3_stmt* st, std::size_t r) {
                              sqlite3_bind_int64(st, 1, l.mogs[r].id);
                              sqlite3_bind_int64(st, 2, l.mogs[r].mog_id);
                              sqlite3_bind_double(st, 3, l.mogs[r].position_x);
                              sqlite3_bind_double(st, 4, l.mogs[r].position_y);
                          });
        ok = ok && refill(db, "player_eat_food_entity", "id,eat_count", 2, l.eats.size(),
                          [&l](sqlite3_stmt* st, std::size_t r) {
                              sqlite3_bind_int64(st, 1, l.eats[r].id);
                              // SQLite stores signed 64-bit integers while the count is unsigned.
                              // The counts here run from 100 to 5000, so the cast keeps their
                              // value.
                              sqlite3_bind_int64(st, 2, static_cast<sqlite3_int64>(l.eats[r].eat_count));
                          });
        ok = ok &&
             refill(db, "player_costume_entity", "id", 1, l.costumes.size(),
                    [&l](sqlite3_stmt* st, std::size_t r) { sqlite3_bind_int64(st, 1, l.costumes[r].id); });
        PlayerDAO<PlayerDataMigrationEntity>::getInstance()->updateData(gm->getPlayerDataMigrationEntity());
        // The commit comes after the last write, and the short circuit skips it when a refill has
        // failed.
        if (!ok || scope.commit() != 0) state.SkipWithError("save failed");
    }
}

// The digestion field's write-back of 10,000 bodies and the removal of a fifth of them, against
// the same edits done in place on a plain vector.
void BM_OrbWriteBack(benchmark::State& state) {
    GameManager* gm = GameManager::getInstance();
    OrbService* orbs = new OrbService();  // the manager is not initialised here
    std::vector<PlayerMogEntity> moved = lists().mogs;
    // The ids stay the same and only the height changes, so the write-back finds a match for each
    // of the 10,000 mogs and has a new value to store.
    for (PlayerMogEntity& m : moved) m.position_y += 1.0f;
    std::vector<int> digested;
    // Ids 0, 5, 10 up to 9995, which makes 2,000 removals and leaves 8,000 mogs.
    for (int i = 0; i < kMogs; i += 5) digested.push_back(i);
    for (auto _ : state) {
        // The removal below shortens the manager's list, so it is refilled for each iteration.
        // This copy is timed, as is the baseline's copy of the list.
        gm->setMogList(lists().mogs);
        orbs->updateOrbsInfo(moved);
        orbs->removeOrbsInfoByIds(digested);
        benchmark::DoNotOptimize(gm->getMogList().size());
    }
    // The object came from new, so this function gives up that reference itself.
    orbs->release();
}

// The same lookups on a plain vector: an id map for the write-back, an id set for the removal.
void BM_PlainOrbWriteBack(benchmark::State& state) {
    std::vector<PlayerMogEntity> moved = lists().mogs;
    for (PlayerMogEntity& m : moved) m.position_y += 1.0f;
    std::vector<int> digested;
    for (int i = 0; i < kMogs; i += 5) digested.push_back(i);
    for (auto _ : state) {
        std::vector<PlayerMogEntity> list = lists().mogs;
        // Maps a mog id to its index in moved, so each list entry needs one hash lookup instead of
        // a scan over 10,000 bodies.
        std::unordered_map<std::int32_t, std::size_t> at;
        at.reserve(moved.size());
        for (std::size_t i = 0; i < moved.size(); ++i) at[moved[i].id] = i;
        for (PlayerMogEntity& m : list) {
            const auto it = at.find(m.id);
            if (it != at.end()) m = moved[it->second];
        }
        const std::unordered_set<int> gone(digested.begin(), digested.end());
        // remove_if moves the survivors forward in their old order and erase cuts off the tail, so
        // the list is walked once rather than shifted for each removed id.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&gone](const PlayerMogEntity& m) { return gone.count(m.id) != 0; }),
                   list.end());
        benchmark::DoNotOptimize(list.size());
    }
}

constexpr int kRounds = 5;
// The benchmark library writes this value into the run names, so the min_time suffix spelled out
// in main() must change with it. Five rounds of six benchmarks give at least 15 seconds of
// measuring.
constexpr double kRoundSeconds = 0.5;

// Yields names such as BM_PlainSave/round:3. Registration and the lookup in main() both use it, so
// the two cannot drift apart.
std::string roundName(const char* base, int round) {
    return std::string(base) + "/round:" + std::to_string(round);
}

// Ours and the baseline of each pair, one after the other, kRounds times.
void registerRounds() {
    struct Pair {
        const char* ours;
        void (*oursFn)(benchmark::State&);
        const char* base;
        void (*baseFn)(benchmark::State&);
    };
    const Pair pairs[] = {{"BM_ImportAllGroups", BM_ImportAllGroups, "BM_PlainImport", BM_PlainImport},
                          {"BM_SavePlayerData", BM_SavePlayerData, "BM_PlainSave", BM_PlainSave},
                          {"BM_OrbWriteBack", BM_OrbWriteBack, "BM_PlainOrbWriteBack", BM_PlainOrbWriteBack}};
    // Benchmarks run in the order they are registered. With the rounds outside, each round passes
    // through all three pairs, and a slow spell of the machine does not land on all five rounds of
    // one pair.
    for (int round = 1; round <= kRounds; ++round) {
        for (const Pair& p : pairs) {
            benchmark::RegisterBenchmark(roundName(p.ours, round).c_str(), p.oursFn)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(kRoundSeconds);
            benchmark::RegisterBenchmark(roundName(p.base, round).c_str(), p.baseFn)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(kRoundSeconds);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::instance().setEchoToStderr(false);
    engine::Log::instance().setCapacity(64);
    const testsupport::TempDir dir("gorble-mgr-bench");
    if (!dir.ok()) return 1;
    benchDir() = dir.path();
    // The directory is set before the first connection, so the tables go into the temporary
    // directory, whose owner lives until main() returns.
    DatabaseFile::setDirectory(benchDir());
    AppDelegate::initSqlite();
    prepare();

    benchmark::Initialize(&argc, argv);
    registerRounds();
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto names = [](const char* base) {
        std::vector<std::string> out;
        // The library appends the minimum time to a run's name, so the full key is, for example,
        // BM_PlainSave/round:1/min_time:0.500. Without the suffix the reporter would be asked for
        // names that no run carries.
        for (int round = 1; round <= kRounds; ++round)
            out.push_back(roundName(base, round) + "/min_time:0.500");
        return out;
    };
    reporter.printMedianRatio("master_import_6_groups_2000_rows", names("BM_ImportAllGroups"),
                              names("BM_PlainImport"));
    reporter.printMedianRatio("save_player_data_10000_mogs", names("BM_SavePlayerData"),
                              names("BM_PlainSave"));
    reporter.printMedianRatio("orb_write_back_10000_mogs", names("BM_OrbWriteBack"),
                              names("BM_PlainOrbWriteBack"));
    GameManager::destroy();
    return 0;
}

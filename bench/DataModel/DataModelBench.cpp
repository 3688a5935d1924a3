// Bulk writes of the table layer against plain prepared-statement inserts of the same rows
// into the same kind of file, each in one transaction. Ends with `ratio <name> <value>` lines:
//   insert_parse_data_50k        insertParseData / plain insert, encrypted file
//   player_list_rewrite_10k      insertMultipleRecords(rows, true) / plain delete + insert
//   encrypted_vs_plain_file_50k  plain insert into the encrypted file / into an unencrypted one

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <gorble/BuildSettings.h>

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/FoodEntity.h"
#include "DataModel/Entity/PlayerGivingFoodEntity.h"
#include "engine/base/Log.h"
#include "support/RatioReporter.h"
#include "support/TempDir.h"

namespace {

constexpr int kMasterRows = 50000;
constexpr int kPlayerRows = 10000;

// Column names first, then their types, paired by position. The order must match the cells built
// in masterRows and the table created in freshMasterTable.
const TextRows kStructure = {
    {"id", "food_image", "ios_version", "grade", "rate"},
    {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "INTEGER NOT NULL", "REAL NOT NULL"}};

// Set by main before any benchmark runs. File names are appended directly, so the value needs its
// own trailing separator for the files to land inside the folder.
std::string& benchDir() {
    static std::string dir;
    return dir;
}

// As the import renders them: numbers with "%lf", texts unchanged.
const std::vector<std::vector<std::string>>& masterRows() {
    // Built on the first call and kept until the program ends, so later calls cost nothing and
    // pointers into the cells stay valid.
    static const std::vector<std::vector<std::string>> rows = [] {
        std::vector<std::vector<std::string>> r;
        r.reserve(kMasterRows);
        char number[64];
        for (int i = 0; i < kMasterRows; ++i) {
            std::vector<std::string> row;
            // Ids start at 1 and never repeat, as the primary key requires; i = 0 gives
            // "1.000000".
            std::snprintf(number, sizeof number, "%lf", double(i + 1));
            row.push_back(number);
            row.push_back("food/food_" + std::to_string(i) + ".png");
            row.push_back("1.2." + std::to_string(i % 10));
            std::snprintf(number, sizeof number, "%lf", double(i % 40));
            row.push_back(number);
            // Quarter steps are exact in binary, so the text loses nothing: i = 3 gives
            // "0.750000".
            std::snprintf(number, sizeof number, "%lf", i * 0.25);
            row.push_back(number);
            r.push_back(std::move(row));
        }
        return r;
    }();
    return rows;
}

// Rows in the form convertToMap gives them. BM_PlainPlayerListRewrite reads the cells by index, so
// it depends on the order id, food_id, position_x, position_y.
const std::vector<TypedRow>& playerRows() {
    static const std::vector<TypedRow> rows = [] {
        std::vector<TypedRow> r;
        r.reserve(kPlayerRows);
        for (int i = 0; i < kPlayerRows; ++i)
            r.push_back(
                PlayerGivingFoodEntity{i, i % 30, float(i) * 0.5f, 1136.0f - float(i % 500)}.convertToMap());
        return r;
    }();
    return rows;
}

// The caller owns the handle and must close it. A failed open ends the process, so no benchmark
// goes on with an unusable connection.
sqlite3* openFile(const std::string& path, bool encrypted) {
    sqlite3* db = nullptr;
    if (encrypted) {
        if (DatabaseFile::openKeyed(path, &db) != SQLITE_OK) std::abort();
    } else if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::abort();
    }
    return db;
}

// For statements without bound values or wanted result rows; any error ends the whole run.
void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// Each iteration inserts the same ids, so the table has to be dropped and created again or the
// second pass would hit the primary key. The connection is closed before returning, leaving the
// timed code to open its own.
void freshMasterTable(const std::string& path, bool encrypted) {
    sqlite3* db = openFile(path, encrypted);
    exec(db, "DROP TABLE IF EXISTS food;");
    exec(db,
         "CREATE TABLE food ( id INTEGER PRIMARY KEY NOT NULL, food_image TEXT NOT NULL, ios_version TEXT "
         "NOT NULL, "
         "grade INTEGER NOT NULL, rate REAL NOT NULL);");
    sqlite3_close(db);
}

// The baseline: one connection, one transaction, one prepared statement.
void plainMasterInsert(const std::string& path, bool encrypted) {
    sqlite3* db = openFile(path, encrypted);
    // Without an explicit transaction SQLite would commit after each insert, and the 50000 commits
    // would dominate the measured time.
    exec(db, "BEGIN;");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO food (id,food_image,ios_version,grade,rate) VALUES (?,?,?,?,?);", -1,
                       &stmt, nullptr);
    for (const auto& row : masterRows()) {
        // The numeric cells are text, so their conversion is part of the baseline's time too.
        sqlite3_bind_int64(stmt, 1, CellText::toInt64OrZero(row[0]));
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text. That holds here
        // because the rows outlive the statement.
        sqlite3_bind_text(stmt, 2, row[1].data(), int(row[1].size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, row[2].data(), int(row[2].size()), SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 4, CellText::toInt64OrZero(row[3]));
        sqlite3_bind_double(stmt, 5, CellText::toDoubleOrZero(row[4]));
        if (sqlite3_step(stmt) != SQLITE_DONE) std::abort();
        // A stepped statement must be reset before it can be bound again. Old bindings survive the
        // reset, but the next row overwrites all five.
        sqlite3_reset(stmt);
    }
    // The statement has to be finalized before the close, since sqlite3_close refuses a connection
    // that still has one.
    sqlite3_finalize(stmt);
    exec(db, "COMMIT;");
    sqlite3_close(db);
}

// The DAO is set up once outside the loop, and recreating the table is excluded from the timing,
// so what counts is the insertParseData call.
void BM_InsertParseData(benchmark::State& state) {
    const std::string path = benchDir() + "master.db";
    SqliteDAOTmpl<FoodEntity> dao;
    dao.setDBPath(path);
    dao.initParam("food", kStructure);
    for (auto _ : state) {
        state.PauseTiming();
        freshMasterTable(path, true);
        state.ResumeTiming();
        if (dao.insertParseData(masterRows()) != 0) state.SkipWithError("insertParseData failed");
    }
}

void BM_PlainInsertEncrypted(benchmark::State& state) {
    const std::string path = benchDir() + "master_plain.db";
    for (auto _ : state) {
        state.PauseTiming();
        freshMasterTable(path, true);
        state.ResumeTiming();
        // Opening, preparing, committing and closing all fall inside the timed part, not just the
        // inserts.
        plainMasterInsert(path, true);
    }
}

// Same rows and statements as BM_PlainInsertEncrypted; only the way the file is opened differs, so
// the gap between the two is the price of encryption.
void BM_PlainInsertUnencrypted(benchmark::State& state) {
    const std::string path = benchDir() + "master_unencrypted.db";
    for (auto _ : state) {
        state.PauseTiming();
        freshMasterTable(path, false);
        state.ResumeTiming();
        plainMasterInsert(path, false);
    }
}

void BM_PlayerListRewrite(benchmark::State& state) {
    const std::string path = benchDir() + "player.db";
    PlayerDAO<PlayerGivingFoodEntity> dao;
    dao.setDBPath(path);
    // The table is filled before timing starts, so the first iteration already replaces 10000 rows
    // like the later ones.
    if (dao.createTable() != 0 || dao.insertMultipleRecords(playerRows(), true) != 0) std::abort();
    for (auto _ : state)
        if (dao.insertMultipleRecords(playerRows(), true) != 0)
            state.SkipWithError("insertMultipleRecords failed");
}

void BM_PlainPlayerListRewrite(benchmark::State& state) {
    const std::string path = benchDir() + "player_plain.db";
    {
        // The DAO only prepares the table and its first rows; the block ends its life before the
        // loop opens raw connections to the same file.
        PlayerDAO<PlayerGivingFoodEntity> dao;
        dao.setDBPath(path);
        if (dao.createTable() != 0 || dao.insertMultipleRecords(playerRows(), true) != 0) std::abort();
    }
    for (auto _ : state) {
        sqlite3* db = openFile(path, true);
        exec(db, "BEGIN;");
        // Deleting first frees the ids 0 to 9999 for the inserts that follow in the same
        // transaction.
        exec(db, "DELETE FROM player_giving_food");
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(
            db, "INSERT INTO player_giving_food (id,food_id,position_x,position_y) VALUES (?,?,?,?);", -1,
            &stmt, nullptr);
        for (const TypedRow& row : playerRows()) {
            sqlite3_bind_int64(stmt, 1, CellText::toInt64OrZero(row[0].second));
            sqlite3_bind_int64(stmt, 2, CellText::toInt64OrZero(row[1].second));
            sqlite3_bind_double(stmt, 3, CellText::toDoubleOrZero(row[2].second));
            sqlite3_bind_double(stmt, 4, CellText::toDoubleOrZero(row[3].second));
            if (sqlite3_step(stmt) != SQLITE_DONE) std::abort();
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        exec(db, "COMMIT;");
        sqlite3_close(db);
    }
}

// The minimum time becomes part of the reported name, as "/min_time:2.000". Changing it, or
// renaming a function, means changing the strings passed to printRatio in main.
BENCHMARK(BM_InsertParseData)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainInsertEncrypted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainInsertUnencrypted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlayerListRewrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainPlayerListRewrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::instance().setEchoToStderr(false);
    engine::Log::instance().setCapacity(64);
    const testsupport::TempDir dir("gorble-bench");
    if (!dir.ok()) return 1;
    benchDir() = dir.path();
    DatabaseFile::setDirectory(benchDir());
    // These two calls build the static rows ahead of time. Otherwise the first benchmark to use
    // them would build them inside its timed part.
    masterRows();
    playerRows();

    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The reporter has to see the runs before it can compare them, so the ratios come after
    // RunSpecifiedBenchmarks. The measured name is passed first and its baseline second.
    reporter.printRatio("insert_parse_data_50k", "BM_InsertParseData/min_time:2.000",
                        "BM_PlainInsertEncrypted/min_time:2.000");
    reporter.printRatio("player_list_rewrite_10k", "BM_PlayerListRewrite/min_time:2.000",
                        "BM_PlainPlayerListRewrite/min_time:2.000");
    reporter.printRatio("encrypted_vs_plain_file_50k", "BM_PlainInsertEncrypted/min_time:2.000",
                        "BM_PlainInsertUnencrypted/min_time:2.000");
    return 0;
}

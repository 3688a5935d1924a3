/*
 * Builds two fixed player states and turns a saved database file into text, so a test can tell
 * which state a file holds by comparing strings. stateA and stateB fill the same lists with
 * different values and row counts, a save writes one of them, and dumpTables reads the file back
 * through a connection of its own. The builders take no input and use no clock or random source,
 * so a test and a child process get equal states without passing data between them.
 */
#pragma once

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/RankingEatCount.h"
#include "Manager/PlayerStateStore.h"

// Two player states that differ in every table, for save tests and the kill child.
namespace savefixture {

constexpr float kWinW = 640.0f;
constexpr float kWinH = 1136.0f;

inline PlayerState stateA() {
    PlayerState s;
    s.player.grade = 2;
    s.player.digest_calory = 1234;
    // Above the 32-bit limit of 4294967295: a column or variable cut to 32 bits would bring back
    // 705032704 instead, and the dump would show it.
    s.player.total_digest_calory = 5000000000ull;
    s.player.tutorial_phase = 10;
    s.player.old_app_ver = "1.0.0";
    s.player.parameter_version = 3;
    for (int i = 0; i < 3; ++i) s.givingFoods.push_back({i, 10 + i, 100.25f + float(i), 480.0f});
    for (int i = 0; i < 40; ++i) s.mogs.push_back({i, 1 + i % 5, 10.0f * float(i), 20.0f});
    // Without this line the value would be 50. NaN is unequal even to itself, so a field-by-field
    // float comparison of this state would fail; comparing dumps as text avoids that.
    s.mogs[5].position_x = std::numeric_limits<float>::quiet_NaN();
    PlayerRankingEntity r;
    r.id = 1;
    r.ranking_eat_count = RankingEatCount::masked(7);
    r.has_seen = true;
    s.rankings.push_back(r);
    s.eatFoods.push_back({1, 5000000001ull});
    s.eatFoods.push_back({2, 3});
    s.costumes.push_back({1});
    s.costumes.push_back({2});
    s.dataMigration.uuid = "uuid-a";
    s.dataMigration.migration_id = "CODEA1234567";
    s.dataMigration.expiration_time = 100;
    return s;
}

// Larger than A, so a save of B spans many pages.
inline PlayerState stateB() {
    PlayerState s;
    s.player.grade = 3;
    s.player.digest_calory = 99;
    s.player.total_digest_calory = 6000000000ull;
    s.player.tutorial_phase = 10;
    s.player.old_app_ver = "1.1.0";
    s.player.parameter_version = 4;
    for (int i = 0; i < 25; ++i) s.givingFoods.push_back({i, 20 + i, 50.5f, 300.0f + float(i)});
    // The remainder by 640 never wraps with i below 600, so x is i itself, and y runs from 900 to
    // 1499, passing kWinH from i = 237 on.
    for (int i = 0; i < 600; ++i) s.mogs.push_back({i, 1 + i % 7, float(i % 640), 900.0f + float(i)});
    for (int id = 1; id <= 3; ++id) {
        PlayerRankingEntity r;
        r.id = id;
        r.ranking_eat_count = RankingEatCount::masked(100 * id);
        r.has_awarded = id == 2;
        r.rank = id;
        s.rankings.push_back(r);
    }
    for (int id = 1; id <= 30; ++id) s.eatFoods.push_back({id, std::uint64_t(id) * 1000});
    for (int id = 1; id <= 9; ++id) s.costumes.push_back({id});
    s.dataMigration.uuid = "uuid-b";
    s.dataMigration.migration_id = "CODEB7654321";
    s.dataMigration.expiration_time = 200;
    return s;
}

// Every player table as text (rows by id), or "ERROR: ..." when the file cannot be opened with
// the key or fails its integrity check; `missingOk`: a table that cannot be read is dumped as
// "<unreadable>".
inline std::string dumpTables(const std::string& path, bool missingOk = false) {
    sqlite3* db = nullptr;
    std::string out;
    // Appends to text and returns SQLITE_OK only when the rows ran out normally. Each value ends
    // in '|' and each row in a newline, so a row of 1 and NULL reads "1|<NULL>|". Rows read before
    // a failing step stay in text.
    auto query = [&](const std::string& sql, std::string& text) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return rc;
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // The pointer is valid only until the next step or finalize, so the value is
                // copied at once. It is null for an SQL NULL.
                const unsigned char* v = sqlite3_column_text(stmt, c);
                text += v ? reinterpret_cast<const char*>(v) : "<NULL>";
                text += '|';
            }
            text += '\n';
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    if (DatabaseFile::openKeyed(path, &db) != SQLITE_OK) {
        sqlite3_close(db);
        return "ERROR: open";
    }
    std::string check;
    // A sound file gives the single row "ok", which the lambda renders with its separators; any
    // other text is a list of problems and goes into the error.
    if (query("PRAGMA integrity_check", check) != SQLITE_OK || check != "ok|\n") {
        sqlite3_close(db);
        return "ERROR: integrity " + check;
    }
    const char* tables[] = {"player",
                            "player_giving_food",
                            "player_mog",
                            "player_ranking",
                            "player_eat_food_entity",
                            "player_costume_entity",
                            "player_data_migration"};
    for (const char* t : tables) {
        // Written before the query, so an empty table still shows in the dump as a heading without
        // rows.
        out += std::string("# ") + t + "\n";
        if (query(std::string("SELECT * FROM ") + t + " ORDER BY id", out) != SQLITE_OK) {
            if (missingOk) {
                out += "<unreadable>\n";
                continue;
            }
            // Drops the tables gathered so far, so a caller gets either a full dump or an error,
            // not a shortened dump that looks complete.
            sqlite3_close(db);
            return std::string("ERROR: read ") + t;
        }
    }
    sqlite3_close(db);
    return out;
}

}  // namespace savefixture

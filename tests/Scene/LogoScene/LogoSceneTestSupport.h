/*
 * Builds master data documents for the logo scene tests and reads back what was stored. Tables are
 * described as TableDoc values, turned into JSON by tableJson and documentJson, and scrambled and
 * packed by zipped into the form the client downloads. simpleTable, simpleGroup and versionTableOf
 * supply ready-made tables, while dumpTable returns a stored table as text for comparison.
 * pointMasterTablesAt has to run for each new database path, since the table objects are
 * singletons.
 */
#pragma once

#include <sqlite3.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <gorble/BuildSettings.h>

#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/AllEntities.h"
#include "MasterData.h"

namespace logotest {

// The fold expression calls setDBPath once for each entity type in the pack, from left to right.
template <typename... E>
void setPaths(const std::string& path) {
    (SqliteDAOTmpl<E>::getInstance()->setDBPath(path), ...);
}

// Every master table object on `path` (objects outlive tests; their path does not follow).
inline void pointMasterTablesAt(const std::string& path) {
    setPaths<VersionInfoEntity, ApplicationEntity, GradeEntity, FoodEntity, FoodUnlockConditionEntity,
             GivingFoodParameterEntity, MogEntity, DigestParameterEntity, CostumeEntity, GachaEntity,
             SystemEntity, RankingEntity, RewardEntity, VideoCountConditionEntity, StageNameEntity,
             FoodNameEntity, CostumeNameEntity, CharaTalkEatEntity, CharaTalkRandomEntity, SystemWordEntity,
             TutorialEntity, StoryDetailEntity, SpeakerEntity, BannerImageEntity, BannerInfoEntity>(path);
}

// One table of a document: columns (name, type text) and rows of raw JSON cell texts.
struct TableDoc {
    std::string name;
    std::vector<std::pair<std::string, std::string>> columns;
    // Cells go into the JSON as they are, so text must already have passed through quote, while
    // numbers are written bare.
    std::vector<std::vector<std::string>> rows;
};

// Escapes quotation marks and backslashes only, so the text must hold no control characters such
// as line breaks.
inline std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Gives a key and its array, not a whole document: first the column names, then the types, then
// the rows. A table t with one INTEGER column id and one row 1 becomes
// "t":[{"num":1,"key_0":"id"},{"num":1,"key_0":"INTEGER"},{"key_0":1}].
inline std::string tableJson(const TableDoc& t) {
    std::string names = "{\"num\":" + std::to_string(t.columns.size());
    std::string types = names;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        names += ",\"key_" + std::to_string(i) + "\":" + quote(t.columns[i].first);
        types += ",\"key_" + std::to_string(i) + "\":" + quote(t.columns[i].second);
    }
    std::string out = quote(t.name) + ":[" + names + "}," + types + "}";
    for (const auto& row : t.rows) {
        out += ",{";
        // Keys follow the cell's position, so cells must stand in the order of the columns.
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i ? "," : "") + std::string("\"key_") + std::to_string(i) + "\":" + row[i];
        out += "}";
    }
    return out + "]";
}

inline std::string documentJson(const std::vector<TableDoc>& tables) {
    std::string out = "{";
    for (std::size_t i = 0; i < tables.size(); ++i) out += (i ? "," : "") + tableJson(tables[i]);
    return out + "}";
}

// The served form: the document XORed with `scramble`, as the one entry of a zip.
inline std::string zipped(const std::string& document,
                          std::uint8_t scramble = gorble::build::kFileScrambleByte) {
    // XOR with the same byte undoes itself, so the reader restores the document by repeating this
    // step.
    std::string entry = document;
    for (char& c : entry) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ scramble);
    return standin::makeZip("data.json", entry);
}

// A table with columns id, name (text), value (real) and `n` rows, names prefixed by `tag`.
inline TableDoc simpleTable(const std::string& name, int n, const std::string& tag) {
    TableDoc t{
        name,
        {{"id", "INTEGER PRIMARY KEY NOT NULL"}, {"name", "TEXT NOT NULL"}, {"value", "REAL NOT NULL"}},
        {}};
    // Ids start at 1. With n = 2 and tag "a" the rows are 1, "a1", 1.5 and 2, "a2", 1.5; n = 0
    // leaves a table with columns and no rows.
    for (int i = 1; i <= n; ++i) t.rows.push_back({std::to_string(i), quote(tag + std::to_string(i)), "1.5"});
    return t;
}

inline const std::vector<std::string>& groupTables(int group) {
    static const std::vector<std::vector<std::string>> kTables = {
        {"version_info"},
        {"application"},
        {"grade", "food", "food_unlock_condition", "giving_food_parameter", "mog", "digest_parameter",
         "costume", "gacha", "system", "ranking", "reward", "video_count_condition"},
        {"stage_name", "food_name", "costume_name", "chara_talk_eat", "chara_talk_random", "system_word",
         "tutorial"},
        {"story_detail", "speaker"},
        {"banner_image", "banner_info"},
    };
    // The group must be 0 to 5, as the index is not checked. The static list makes the returned
    // reference valid for the whole run.
    return kTables[static_cast<std::size_t>(group)];
}

// A whole group of simple tables (not the version group).
inline std::vector<TableDoc> simpleGroup(int group, int rows, const std::string& tag) {
    std::vector<TableDoc> out;
    for (const auto& name : groupTables(group)) out.push_back(simpleTable(name, rows, tag));
    return out;
}

// versions in the order install_app, parameter, word, story, banner
inline TableDoc versionTableOf(const std::array<int, 5>& versions, int everyTime) {
    TableDoc t{"version_info",
               {{"id", "INTEGER PRIMARY KEY NOT NULL"},
                {"parameter_version", "INTEGER NOT NULL"},
                {"word_version", "INTEGER NOT NULL"},
                {"story_version", "INTEGER NOT NULL"},
                {"banner_version", "INTEGER NOT NULL"},
                {"install_app_version", "INTEGER NOT NULL"},
                {"every_time_update", "INTEGER NOT NULL"}},
               {}};
    auto v = [&versions](std::size_t i) { return std::to_string(versions[i]); };
    // The array starts with install_app but the table has that column after the other four
    // versions, so v(0) comes last. Versions {5, 1, 2, 3, 4} give the cells 1, 1, 2, 3, 4, 5 and
    // then the every-time flag.
    t.rows.push_back({"1", v(1), v(2), v(3), v(4), v(0), std::to_string(everyTime)});
    return t;
}

inline TableDoc versionTable(int version, int everyTime) {
    return versionTableOf({version, version, version, version, version}, everyTime);
}

// Rows of a table as text ("|" between cells), or "<none>" when it does not exist.
inline std::string dumpTable(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    if (DatabaseFile::openKeyed(path, &db) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and closing a null handle does
        // nothing.
        sqlite3_close(db);
        return "<open failed>";
    }
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, ("SELECT * FROM " + table + " ORDER BY id").c_str(), -1, &stmt, nullptr) !=
        SQLITE_OK) {
        out = "<none>";
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* v = sqlite3_column_text(stmt, c);
                // SQLite returns a null pointer for a NULL cell, which must not reach the string
                // append.
                out += v ? reinterpret_cast<const char*>(v) : "<NULL>";
                out += '|';
            }
            out += '\n';
        }
    }
    // The statement must be finalized before the close, since sqlite3_close refuses a connection
    // with open statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

}  // namespace logotest

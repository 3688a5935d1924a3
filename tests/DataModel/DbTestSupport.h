/*
 * Gives the database tests a private directory, a second way into the database file, and a view of
 * the log. TempDir redirects the default database directory for as long as it lives, so a test
 * declares it before the DAOs and scopes that use the default path. RawDb opens the same file
 * directly through SQLite, which lets a test prepare or inspect data independently of the DAOs.
 * The log helpers search what the engine's Log has collected, so tests clear it first when earlier
 * lines would matter.
 */
#pragma once

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gorble/BuildSettings.h>

#include "DataModel/DAO/ColumnType.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "engine/base/Log.h"
#include "support/TempDir.h"

namespace dbtest {

// A fresh directory per test, removed afterwards; the database file's default directory
// points into it while the test runs.
class TempDir : public testsupport::TempDir {
public:
    // The base constructor has run by now, so path() is ready. EXPECT is used because ASSERT_*
    // cannot return from a constructor.
    TempDir() : testsupport::TempDir("gorble-db") {
        EXPECT_TRUE(ok());
        DatabaseFile::setDirectory(path());
    }
    // Runs before the base destructor, so the default directory no longer points into this one
    // when the base cleans up.
    ~TempDir() { DatabaseFile::setDirectory(""); }
    std::string db() const { return file("gorble.db"); }
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A connection made without the game's code: cipher, legacy mode and key given by PRAGMA, or
// none of them (a plain SQLite file) when key is empty.
class RawDb {
public:
    explicit RawDb(const std::string& path, const std::string& key = gorble::build::kDbKey, int legacy = 1,
                   const char* cipher = "aes128cbc") {
        // A path that does not exist yet gets a new database, provided its directory is there.
        rc_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc_ == SQLITE_OK && !key.empty()) {
            // Cipher and legacy mode must be set before the key, because the key is applied with
            // the settings in force at that moment. A wrong key shows up at the first statement
            // that reads the file, not here.
            exec(std::string("PRAGMA cipher='") + cipher + "';");
            exec("PRAGMA legacy=" + std::to_string(legacy) + ";");
            exec("PRAGMA key='" + key + "';");
        }
    }
    ~RawDb() { sqlite3_close(db_); }
    // The object owns the connection; a copy would close the same handle twice.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* handle() const { return db_; }
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

    // Every row of a query as texts ("<NULL>" for NULL); sets *rc when given.
    std::vector<std::vector<std::string>> query(const std::string& sql, int* rc = nullptr) {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* stmt = nullptr;
        // Prepares the first statement in the text and no more; exec is the one to use for
        // several.
        int r = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        if (r == SQLITE_OK) {
            while ((r = sqlite3_step(stmt)) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    // The text belongs to SQLite and is valid until the next step, so it is copied
                    // into the row straight away.
                    const unsigned char* t = sqlite3_column_text(stmt, i);
                    row.push_back(t ? reinterpret_cast<const char*>(t) : "<NULL>");
                }
                rows.push_back(row);
            }
            // Running out of rows is the normal end and is reported as SQLITE_OK. Any other code
            // is kept, together with the rows read before it.
            if (r == SQLITE_DONE) r = SQLITE_OK;
        }
        // Also reached when preparing failed; finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
        if (rc) *rc = r;
        return rows;
    }
    std::string scalar(const std::string& sql) {
        auto rows = query(sql);
        return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
    }

private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_OK;
};

inline bool logHas(const std::string& needle) {
    return engine::Log::instance().contains(needle);
}

// Counts lines, so a line that contains the text twice counts once.
inline int countLogLines(const std::string& needle) {
    int n = 0;
    for (const auto& line : engine::Log::instance().lines())
        if (line.text.find(needle) != std::string::npos) ++n;
    return n;
}

inline std::vector<std::string> logTexts() {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::instance().lines()) out.push_back(line.text);
    return out;
}

}  // namespace dbtest

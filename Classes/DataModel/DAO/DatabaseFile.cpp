#include "DataModel/DAO/DatabaseFile.h"

#include <sqlite3.h>

#include <cstring>

#include <gorble/BuildSettings.h>

#include "engine/files/FileUtils.h"

namespace {

constexpr std::size_t constLength(const char* text) {
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

constexpr int kDbKeyLength = 27;
static_assert(constLength(gorble::build::kDbKey) == kDbKeyLength, "the database key is 27 letters");

constexpr const char* kCipherName = "aes128cbc";

std::string& directoryOverride() {
    static std::string directory;
    return directory;
}

}  // namespace

std::string DatabaseFile::directory() {
    const std::string& custom = directoryOverride();
    if (!custom.empty()) return custom;
    return engine::FileUtils::getInstance()->getWritablePath();
}

void DatabaseFile::setDirectory(const std::string& directory) {
    std::string d = directory;
    if (!d.empty() && d.back() != '/') d += '/';
    directoryOverride() = d;
}

std::string DatabaseFile::defaultPath() {
    return directory() + kFileName;
}

namespace {

int configureAndKey(sqlite3* db) {
    // The build already defaults to this cipher and mode; setting it per connection keeps the
    // file format independent of how the library was compiled. Legacy: page 1 encrypted whole,
    // as wxSQLite3's AES-128 codec wrote it.
    const int cipher = sqlite3mc_cipher_index(kCipherName);
    if (cipher <= 0 || sqlite3mc_config(db, "cipher", cipher) != cipher ||
        sqlite3mc_config_cipher(db, kCipherName, "legacy", 1) != 1) {
        return SQLITE_ERROR;
    }
    const int rc = sqlite3_key(db, gorble::build::kDbKey, kDbKeyLength);
    if (rc != SQLITE_OK) return rc;  // no statement has run: the file is untouched
    // downloaded and transferred files are not trusted to run schema code
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return SQLITE_OK;
}

// First column of the first row as text, or the failing code.
int firstText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_CORRUPT;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

}  // namespace

int DatabaseFile::openKeyed(const std::string& path, sqlite3** db) {
    *db = nullptr;
    // a keyed connection never leaves the operation or the scope, on one thread, that opened
    // it: SQLite's per-connection mutex only costs time
    const int rc = sqlite3_open_v2(path.c_str(), db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return rc;
    return configureAndKey(*db);
}

int DatabaseFile::verifyFile(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) rc = configureAndKey(db);
    std::string text;
    if (rc == SQLITE_OK) rc = firstText(db, "PRAGMA quick_check;", text);
    if (rc == SQLITE_OK && text != "ok") rc = SQLITE_CORRUPT;
    if (rc == SQLITE_OK)
        rc = firstText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'player';",
                       text);
    if (rc == SQLITE_OK && text != "1") rc = SQLITE_CORRUPT;
    if (rc == SQLITE_OK)
        rc = firstText(db, "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view');", text);
    if (rc == SQLITE_OK && text != "0") rc = SQLITE_CORRUPT;
    sqlite3_close(db);
    return rc;
}

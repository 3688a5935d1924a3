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

std::string DatabaseFile::defaultPath() { return directory() + kFileName; }

int DatabaseFile::openKeyed(const std::string& path, sqlite3** db) {
    *db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    // The build already defaults to this cipher and mode; setting it per connection keeps the
    // file format independent of how the library was compiled. Legacy: page 1 encrypted whole,
    // as wxSQLite3's AES-128 codec wrote it.
    const int cipher = sqlite3mc_cipher_index(kCipherName);
    if (cipher <= 0 || sqlite3mc_config(*db, "cipher", cipher) != cipher ||
        sqlite3mc_config_cipher(*db, kCipherName, "legacy", 1) != 1) {
        return SQLITE_ERROR;
    }
    rc = sqlite3_key(*db, gorble::build::kDbKey, kDbKeyLength);
    if (rc != SQLITE_OK) return rc;  // no statement has run: the file is untouched
    // downloaded and transferred files are not trusted to run schema code
    sqlite3_db_config(*db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(*db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return SQLITE_OK;
}

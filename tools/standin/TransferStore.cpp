/*
 * Keeps transfer codes in one SQLite table and moves each from issued to used. open() has to
 * succeed first, since the other database methods run on the connection it stores. Lookups and
 * updates check the code's form before taking the mutex, then prepare, bind and step one statement
 * under it. Expiry is only stored and reported here; no query compares it with a clock.
 */
#include "TransferStore.h"

#include <random>

#include <sqlite3.h>

namespace standin {

namespace {

// Owns one prepared statement. A failed prepare leaves stmt null, which callers test through
// operator bool; finalizing null does nothing. Declared after the lock guard, it is finalized
// before the mutex is released.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
};

}  // namespace

TransferStore::~TransferStore() {
    if (db_) sqlite3_close(db_);
}

bool TransferStore::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return false;
    // IF NOT EXISTS keeps the codes of an earlier run when the same file is opened again.
    return sqlite3_exec(
               db_,
               "CREATE TABLE IF NOT EXISTS transfer_code (code TEXT PRIMARY KEY NOT NULL, "
               "user_id TEXT NOT NULL, expire_time INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0)",
               nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool TransferStore::isWellFormed(const std::string& code) {
    if (code.empty() || code.size() > kCodeLength) return false;
    for (unsigned char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

std::string TransferStore::issue(const std::string& userId, long now, long lifetime) {
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device rd;
    // sizeof counts the terminating NUL, so 57 characters give 58, and the highest index picked is
    // 56, the final '9'.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kAlphabet) - 2);
    std::lock_guard<std::mutex> lock(mutex_);
    // A duplicate code breaks the primary key, so the step does not return SQLITE_DONE and another
    // code is drawn, up to eight in all.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string code;
        for (std::size_t i = 0; i < kCodeLength; ++i) code += kAlphabet[pick(rd)];
        Statement st(db_, "INSERT INTO transfer_code (code, user_id, expire_time) VALUES (?, ?, ?)");
        if (!st) return {};
        sqlite3_bind_text(st.stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st.stmt, 2, userId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st.stmt, 3, now + lifetime);
        if (sqlite3_step(st.stmt) == SQLITE_DONE) return code;
    }
    return {};
}

bool TransferStore::isRegistered(const std::string& code) {
    if (!isWellFormed(code)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    Statement st(db_, "SELECT used FROM transfer_code WHERE code = ?");
    if (!st) return false;
    sqlite3_bind_text(st.stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    // An expired code still counts as registered; callers compare expiry() themselves.
    return sqlite3_step(st.stmt) == SQLITE_ROW && sqlite3_column_int(st.stmt, 0) == 0;
}

long TransferStore::expiry(const std::string& code) {
    if (!isWellFormed(code)) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    Statement st(db_, "SELECT expire_time FROM transfer_code WHERE code = ?");
    if (!st) return 0;
    sqlite3_bind_text(st.stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(st.stmt) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(st.stmt, 0)) : 0;
}

bool TransferStore::markUsed(const std::string& code) {
    if (!isWellFormed(code)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    Statement st(db_, "UPDATE transfer_code SET used = 1 WHERE code = ?");
    if (!st) return false;
    sqlite3_bind_text(st.stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    // An update that matches no row also ends in SQLITE_DONE, so the change count is what tells an
    // unknown code apart.
    return sqlite3_step(st.stmt) == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

}  // namespace standin

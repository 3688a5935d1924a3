/*
 * Keeps a list of codes in a small table of the keyed file. Each public call hands a lambda to
 * withConnection, which runs it only after a successful open and passes its code back. Only add
 * creates the table; list and remove look for it first and treat its absence as nothing kept.
 */
#include "DataModel/DAO/PendingCodeUse.h"

#include <sqlite3.h>

#include "DataModel/DAO/SqliteSupport.h"

namespace {

// `work` on the scope's connection for `path` or on one of its own.
template <typename Work>
int withConnection(const std::string& path, Work work) {
    SqliteSupport::Connection connection(path);
    if (connection.openResult() != SQLITE_OK) return connection.openResult();
    return work(connection.db());
}

bool tableExists(sqlite3* db) {
    SqliteSupport::Statement st(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (!st) return false;
    // kTableName lives as long as the program, so SQLite need not copy the bound text.
    sqlite3_bind_text(st.get(), 1, PendingCodeUse::kTableName, -1, SQLITE_STATIC);
    return sqlite3_step(st.get()) == SQLITE_ROW;
}

}  // namespace

int PendingCodeUse::add(const std::string& path, const std::string& code) {
    return withConnection(path, [&code](sqlite3* db) {
        int rc = SqliteSupport::execOne(
            db, std::string("CREATE TABLE IF NOT EXISTS ") + kTableName +
                    " (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT NOT NULL UNIQUE)");
        if (rc != SQLITE_OK) return rc;
        const std::vector<std::string> values{code};
        // The UNIQUE column turns a repeated code into an ignored insert, so the first row keeps
        // its id and its place in the order.
        return SqliteSupport::execOne(
            db, std::string("INSERT OR IGNORE INTO ") + kTableName + " (code) VALUES (?)", &values);
    });
}

std::vector<std::string> PendingCodeUse::list(const std::string& path) {
    std::vector<std::string> codes;
    // The returned code is dropped here: a failed open just leaves codes empty.
    withConnection(path, [&codes](sqlite3* db) {
        // most runs have never made the table: no error for its absence
        if (!tableExists(db)) return SQLITE_OK;
        // AUTOINCREMENT does not reuse ids, so id order stays insertion order even after removals.
        SqliteSupport::Statement st(db, std::string("SELECT code FROM ") + kTableName + " ORDER BY id");
        if (!st) return SQLITE_ERROR;
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st.get(), 0);
            if (text) codes.emplace_back(reinterpret_cast<const char*>(text));
        }
        return SQLITE_OK;
    });
    return codes;
}

int PendingCodeUse::remove(const std::string& path, const std::string& code) {
    return withConnection(path, [&code](sqlite3* db) {
        if (!tableExists(db)) return SQLITE_OK;
        const std::vector<std::string> values{code};
        return SqliteSupport::execOne(db, std::string("DELETE FROM ") + kTableName + " WHERE code = ?",
                                      &values);
    });
}

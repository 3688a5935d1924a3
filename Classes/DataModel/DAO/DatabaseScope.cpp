/*
 * Opens a keyed connection with a transaction, or joins one already open for the same path, and
 * ends it by commit or rollback. The open scopes of a thread form a linked list from tTopScope
 * through prevActive_; a constructor searches it for a scope to join and adds itself only after
 * success. The owner has depth 0 and closes the connection, while a joined scope borrows it under
 * a savepoint numbered by its depth.
 */
#include "DataModel/DAO/DatabaseScope.h"

#include <sqlite3.h>

#include "DataModel/DAO/SqliteSupport.h"
#include "engine/base/Log.h"

namespace {

thread_local DatabaseScope* tTopScope = nullptr;  // innermost scope of this thread

int execText(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

std::string savepointName(int depth) {
    return "dao_scope_" + std::to_string(depth);
}

}  // namespace

DatabaseScope::DatabaseScope() : DatabaseScope(DatabaseFile::defaultPath()) {}

DatabaseScope::DatabaseScope(const std::string& path) : path_(path) {
    outer_ = active(path_);
    if (outer_) {
        db_ = outer_->db_;
        depth_ = outer_->depth_ + 1;
        // Outside a transaction SAVEPOINT would begin one of its own and its RELEASE would commit
        // it, so joining a scope whose transaction is gone is refused.
        result_ = sqlite3_get_autocommit(db_) ? SQLITE_ABORT
                                              : execText(db_, "SAVEPOINT " + savepointName(depth_) + ";");
    } else {
        result_ = DatabaseFile::openKeyed(path_, &db_);
        if (result_ == SQLITE_OK) result_ = execText(db_, "BEGIN IMMEDIATE;");
    }
    if (result_ != SQLITE_OK) {
        engine::log("トランザクション開始失敗 : %d , 原因：%s", result_, SqliteSupport::errorMessage(db_));
        DAO_ERROR_LINE("DatabaseScope");
        if (!outer_) {
            sqlite3_close(db_);
        }
        db_ = nullptr;
        return;
    }
    open_ = true;
    prevActive_ = tTopScope;
    tTopScope = this;
}

DatabaseScope::~DatabaseScope() {
    if (open_) finish(false, nullptr);
}

bool DatabaseScope::isOpen() const {
    return open_;
}

int DatabaseScope::result() const {
    return result_;
}

sqlite3* DatabaseScope::connection() const {
    return open_ ? db_ : nullptr;
}

DatabaseScope* DatabaseScope::active(const std::string& path) {
    for (DatabaseScope* s = tTopScope; s; s = s->prevActive_)
        if (s->open_ && s->path_ == path) return s;
    return nullptr;
}

int DatabaseScope::commit() {
    // A second commit after a successful one, or a commit after rollback, returns SQLITE_MISUSE; a
    // scope that failed or was cut off returns its stored code.
    if (!open_) return result_ != SQLITE_OK ? result_ : SQLITE_MISUSE;
    int rc = SQLITE_OK;
    finish(true, &rc);
    return rc;
}

void DatabaseScope::rollback() {
    if (open_) finish(false, nullptr);
}

void DatabaseScope::finish(bool commit, int* result) {
    open_ = false;
    // unlink, even when scopes end out of order
    for (DatabaseScope** link = &tTopScope; *link; link = &(*link)->prevActive_) {
        if (*link == this) {
            *link = prevActive_;
            break;
        }
    }
    // scopes joined to this one cannot outlive it
    for (DatabaseScope** link = &tTopScope; *link;) {
        DatabaseScope* s = *link;
        // Ending depth 1 also cuts off depth 2 and deeper on this connection, as their savepoints
        // vanish with it; clearing db_ keeps them from using a closed handle.
        if (s->db_ == db_ && s->depth_ > depth_) {
            s->open_ = false;
            s->db_ = nullptr;
            s->result_ = SQLITE_ABORT;
            *link = s->prevActive_;
        } else {
            link = &s->prevActive_;
        }
    }
    int rc = SQLITE_OK;
    if (!db_) {
        rc = SQLITE_ABORT;  // the scope this one joined has ended
        if (result) *result = rc;
        result_ = rc;
        return;
    }
    if (sqlite3_get_autocommit(db_)) {
        // SQLite already abandoned the transaction (or an operation ended it): nothing to keep
        rc = commit ? SQLITE_ABORT : SQLITE_OK;
    } else if (outer_) {
        const std::string name = savepointName(depth_);
        if (commit) rc = execText(db_, "RELEASE " + name + ";");
        // ROLLBACK TO undoes the work but leaves the savepoint on the stack, so RELEASE must
        // follow to remove it.
        if (!commit || rc != SQLITE_OK) execText(db_, "ROLLBACK TO " + name + "; RELEASE " + name + ";");
    } else {
        if (commit) rc = execText(db_, "COMMIT;");
        if (!commit || rc != SQLITE_OK) execText(db_, "ROLLBACK;");
    }
    if (commit && rc != SQLITE_OK) {
        engine::log("コミット失敗 : %d , 原因：%s", rc, SqliteSupport::errorMessage(db_));
        DAO_ERROR_LINE("DatabaseScope");
    }
    // sqlite3_close refuses with SQLITE_BUSY while statements remain, so the owner finalizes
    // leftovers first.
    if (!outer_) {
        while (sqlite3_stmt* stmt = sqlite3_next_stmt(db_, nullptr)) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    db_ = nullptr;
    result_ = rc;
    if (result) *result = rc;
}

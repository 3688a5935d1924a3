#pragma once

#include <string>

#include "DataModel/DAO/DatabaseFile.h"

struct sqlite3;

// Several table operations on one keyed connection, in one transaction.
//
// While a scope is alive on a thread, every operation of SqliteDAOTmpl / PlayerDAO on that
// thread whose object's path equals the scope's path runs on the scope's connection instead
// of opening its own, and its own transaction becomes a savepoint: an operation that fails
// still undoes only its own part, exactly as it would alone, and the others are kept until
// the scope ends. The scope commits everything with commit(); a scope destroyed without a
// successful commit() rolls everything back. Either way it closes the connection.
//
//     DatabaseScope scope;                       // the game's file; or DatabaseScope(path)
//     if (!scope.isOpen()) return;               // open, key or BEGIN failed: scope.result()
//     dao->dropTable(); dao->createTable(); dao->insertParseData(rows);
//     if (failed) return;                        // destructor rolls back: old table kept
//     scope.commit();
//
// A scope created while another is alive for the same path on the same thread joins it as a
// nested savepoint. Scopes are not shared between threads; the database belongs to the main
// thread. If SQLite has to abandon the transaction (disk full, I/O error), the operations
// still to run in the scope fail with SQLITE_ABORT rather than running outside it, and
// commit() reports the failure.
class DatabaseScope {
public:
    DatabaseScope();  // DatabaseFile::defaultPath()
    explicit DatabaseScope(const std::string& path);
    ~DatabaseScope();

    DatabaseScope(const DatabaseScope&) = delete;
    DatabaseScope& operator=(const DatabaseScope&) = delete;

    // True while the transaction is open and usable.
    bool isOpen() const;
    // 0 when the connection is open and the transaction begun; else the failing SQLite code.
    int result() const;
    // Commits (or, nested, releases its savepoint). 0 on success; on failure everything is
    // rolled back and the code returned. The scope is finished afterwards either way.
    int commit();
    // Undoes everything done in the scope; the scope is finished afterwards.
    void rollback();

    const std::string& path() const { return path_; }
    // The shared connection, or null when the scope is not open.
    sqlite3* connection() const;

    // The innermost open scope of this thread for `path`, or null.
    static DatabaseScope* active(const std::string& path);

    // Runs `work()` with this thread's table operations on the game's file sharing one
    // connection: a scope committed when `work` returns, so anything the work writes is
    // stored then. When the scope cannot be opened the operations open their own connections,
    // as without it. For bursts of reads, such as a screen's build, which would otherwise open
    // the file and read its schema for each one.
    template <typename Work>
    static auto onOneConnection(Work&& work) {
        DatabaseScope scope;
        auto result = work();
        if (scope.isOpen()) scope.commit();
        return result;
    }

private:
    void finish(bool commit, int* result);

    std::string path_;
    sqlite3* db_ = nullptr;
    DatabaseScope* outer_ = nullptr;  // scope joined, or null when this one owns db_
    DatabaseScope* prevActive_ = nullptr;
    int depth_ = 0;  // savepoint number when nested
    int result_ = 0;
    bool open_ = false;
};

#pragma once

// Internal pieces of the table layer shared by every record type's instantiation. Not for
// code outside Classes/DataModel.

#include <functional>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class DatabaseScope;

namespace SqliteSupport {

// The error line of a failed operation, at error priority; the program goes on.
void errorLine(const char* operation, int line);
#define DAO_ERROR_LINE(operation) ::SqliteSupport::errorLine(operation, __LINE__)

// sqlite3_errmsg, never null.
const char* errorMessage(sqlite3* db);

// True for a plain SQL identifier: a letter or '_', then letters, digits or '_' (at most 64).
bool isIdentifier(const std::string& text);
// True for one of the four column type texts a downloaded structure may declare.
bool isAcceptedTypeText(const std::string& text);
// True for a constant default literal: a decimal number, or '...' without quotes inside.
bool isDefaultLiteral(const std::string& text);

// The connection one operation runs on: the active DatabaseScope's for the path, or one of
// its own, opened and keyed here and closed (with any statement left open) when it ends.
class Connection {
public:
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // 0, or the open's code (SQLITE_ABORT for a scope whose transaction SQLite abandoned).
    int openResult() const { return openResult_; }
    sqlite3* db() const { return db_; }
    bool isScoped() const { return scoped_; }

private:
    sqlite3* db_ = nullptr;
    int openResult_ = 0;
    bool scoped_ = false;
};

// The transaction of one operation: BEGIN/COMMIT/ROLLBACK on its own connection, a savepoint
// inside a scope.
class OperationTransaction {
public:
    explicit OperationTransaction(const Connection& connection) : connection_(connection) {}
    int begin();
    int commit();
    void rollback();  // result not looked at

private:
    const Connection& connection_;
};

// A prepared statement, finalized when it ends. get() is null when the prepare failed or the
// text held no statement.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Binds `values` as texts to parameters 1..n, not copied: they must outlive the steps.
void bindTexts(sqlite3_stmt* stmt, const std::vector<std::string>& values);

// Prepares `sql` as exactly one statement, binds `values` as texts to its parameters, steps it
// to the end and finalizes it. The SQLite code, 0 on success; SQLITE_ERROR (logged) when the
// text holds more than one statement.
int execOne(sqlite3* db, const std::string& sql, const std::vector<std::string>* values = nullptr);

// Statement helpers of the bulk writes (logging as the template's execSQL & co.); `rollback`
// ends the caller's transaction.
int stepOnce(sqlite3* db, sqlite3_stmt* stmt, const std::function<void()>& rollback);
int resetOnce(sqlite3* db, sqlite3_stmt* stmt);
int clearOnce(sqlite3* db, sqlite3_stmt* stmt);
int commitOnce(sqlite3* db, sqlite3_stmt* stmt, const std::function<int()>& commit,
               const std::function<void()>& rollback);

// Reads every row of a prepared statement (or the first only) into row maps.
void readStatement(sqlite3_stmt* stmt, bool firstOnly, std::vector<std::map<std::string, std::string>>& rows);

// Plain rows of a property-list file: "dataNum" entries "data1".."dataN" of "dict", each a
// list of value texts (a missing entry gives an empty list). False when the file cannot be
// read or lacks "dataNum" or "dict".
bool readPlistRows(const std::string& path, std::vector<std::vector<std::string>>& rows);

}  // namespace SqliteSupport

/*
 * Turns a record type's table name, column names and type texts into SQL and runs it on a
 * connection obtained for that one call. The constructor sets the path and table name and
 * initParam supplies the columns; later calls build on these shared fields, so initParam has to
 * come before createTable and the bulk writes. Reads end in readRows, single writes given as
 * sentences go through execBound, and batches go through bulkWrite, which runs one prepared insert
 * for all rows inside a transaction. Names become part of the SQL text, which is why initParam
 * accepts only identifiers.
 */
#pragma once

// Definitions of SqliteDAOTmpl. Included only by the sources that instantiate it for a record
// type (the record types' own sources, tests with record types of their own).

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "DataModel/DAO/SqliteSupport.h"
#include "engine/base/Log.h"

// Leaves the object with a path and a table name but no columns. Until initParam succeeds,
// hasUsableSchema is false and createTable, alterTable and the bulk writes refuse to run, while
// reads that need only the table name still work.
template <typename E>
SqliteDAOTmpl<E>::SqliteDAOTmpl() {
    dbPath = DatabaseFile::defaultPath();
    engine::log("path:%s", dbPath.c_str());
    setDBTableName();
}

// ---------------------------------------------------------------------------------- schema

template <typename E>
void SqliteDAOTmpl<E>::initParam(const std::string& tableName,
                                 const std::vector<std::vector<std::string>>& structure) {
    // The old columns go first, so a refused structure leaves an empty schema instead of the
    // previous one, and clearing the flag lets a later valid call recover from an earlier refusal.
    dbFields.clear();
    dbFieldTypes.clear();
    schemaRefused = false;
    // exactly the names and the type texts; anything else would become SQL text
    bool ok = SqliteSupport::isIdentifier(tableName) && structure.size() == 2 && !structure[0].empty() &&
              structure[1].size() == structure[0].size();
    if (ok) {
        // Both loops also test ok, so the first bad name, bad type text or duplicate ends the
        // check.
        for (std::size_t i = 0; i < structure[0].size() && ok; ++i) {
            const std::string& name = structure[0][i];
            ok = SqliteSupport::isIdentifier(name) && SqliteSupport::isAcceptedTypeText(structure[1][i]);
            // Compares the name with the ones before it in lower case, because SQLite treats
            // column names as case-insensitive. With "Id" at 0 and "ID" at 1, both become "id" and
            // the structure is refused here instead of failing later in CREATE TABLE.
            for (std::size_t j = 0; j < i && ok; ++j) {
                std::string a = name, b = structure[0][j];
                // The unsigned char parameter matters: std::tolower is undefined for negative
                // values, which a plain char can hold.
                std::transform(a.begin(), a.end(), a.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                std::transform(b.begin(), b.end(), b.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                ok = (a != b);
            }
        }
    }
    if (!ok) {
        schemaRefused = true;  // the table name stays the record type's own
        engine::log("テーブル定義拒否 : %s", dbTableName.c_str());
        DAO_ERROR_LINE("initParam");
        return;
    }
    // Assigned only after all checks have passed, so name, columns and types change together or
    // not at all.
    dbTableName = tableName;
    dbFields = structure[0];
    dbFieldTypes = structure[1];
}

template <typename E>
void SqliteDAOTmpl<E>::setDBPath(const std::string& path) {
    dbPath = path;
}

template <typename E>
std::string SqliteDAOTmpl<E>::getDBPath() const {
    return dbPath;
}

// Names are stored unchecked; hasUsableSchema and bulkWrite test them when they are about to enter
// SQL. The list should keep the order and length of the type texts, since the two are paired by
// index.
template <typename E>
void SqliteDAOTmpl<E>::setDBField(const std::vector<std::string>& fields) {
    dbFields = fields;
}

// Guards the methods that write column definitions into SQL. More types than names is accepted
// because setDBField may shorten the name list; fewer is not, since dbFieldTypes[i] would then be
// read past its end.
template <typename E>
bool SqliteDAOTmpl<E>::hasUsableSchema(const char* opName) const {
    bool ok = !schemaRefused && SqliteSupport::isIdentifier(dbTableName) && !dbFields.empty() &&
              dbFieldTypes.size() >= dbFields.size();
    for (std::size_t i = 0; ok && i < dbFields.size(); ++i) ok = SqliteSupport::isIdentifier(dbFields[i]);
    if (!ok) {
        engine::log("テーブル定義なし : %s",
                    SqliteSupport::isIdentifier(dbTableName) ? dbTableName.c_str() : "(name)");
        DAO_ERROR_LINE(opName);
    }
    return ok;
}

// ------------------------------------------------------------- connection and statements

template <typename E>
int SqliteDAOTmpl<E>::sqliteOpen(sqlite3** db) {
    return DatabaseFile::openKeyed(dbPath, db);
}

// Hands stepOnce a plain ROLLBACK on this connection, for callers that began their transaction
// themselves. bulkWrite calls the same helper with the rollback of its own transaction object
// instead.
template <typename E>
int SqliteDAOTmpl<E>::execSQL(sqlite3* db, sqlite3_stmt* stmt) {
    return SqliteSupport::stepOnce(db, stmt,
                                   [db] { sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr); });
}

template <typename E>
int SqliteDAOTmpl<E>::execReset(sqlite3* db, sqlite3_stmt* stmt) {
    return SqliteSupport::resetOnce(db, stmt);
}

template <typename E>
int SqliteDAOTmpl<E>::execClear(sqlite3* db, sqlite3_stmt* stmt) {
    return SqliteSupport::clearOnce(db, stmt);
}

// The first callback performs the COMMIT and its result decides the outcome; the second is the way
// back if it fails. On a return of 1 the statement is already finalized, so the caller must not
// finalize it again.
template <typename E>
int SqliteDAOTmpl<E>::execCommit(sqlite3* db, sqlite3_stmt* stmt) {
    return SqliteSupport::commitOnce(
        db, stmt, [db] { return sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr); },
        [db] { sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr); });
}

// -------------------------------------------------------------------------- table lifecycle

template <typename E>
bool SqliteDAOTmpl<E>::existTable(sqlite3* db) {
    SqliteSupport::Statement stmt(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name= ?;");
    if (!stmt) return false;
    // SQLITE_STATIC makes SQLite keep only the pointer, which is valid because dbTableName
    // outlives this local statement and is not changed meanwhile.
    sqlite3_bind_text(stmt.get(), 1, dbTableName.data(), static_cast<int>(dbTableName.size()), SQLITE_STATIC);
    return sqlite3_step(stmt.get()) == SQLITE_ROW && sqlite3_column_int(stmt.get(), 0) > 0;
}

// Takes one of two paths: a missing table is created whole, an existing one is passed to
// migrateColumns. Calling it again on a complete table therefore changes nothing and returns 0.
template <typename E>
int SqliteDAOTmpl<E>::createTable() {
    if (!hasUsableSchema("createTable")) return SQLITE_ERROR;
    SqliteSupport::Connection connection(dbPath);
    if (connection.openResult() != SQLITE_OK) {
        engine::log("データベース作成失敗");
        DAO_ERROR_LINE("createTable");
        return connection.openResult();
    }
    sqlite3* db = connection.db();
    if (!existTable(db)) {
        // The first column is written without a comma and the loop adds the rest. Columns id and
        // name with types INTEGER PRIMARY KEY NOT NULL and TEXT NOT NULL give "CREATE TABLE t ( id
        // INTEGER PRIMARY KEY NOT NULL, name TEXT NOT NULL);".
        std::string sql = engine::format("CREATE TABLE %s ( %s %s", dbTableName.c_str(), dbFields[0].c_str(),
                                         dbFieldTypes[0].c_str());
        for (std::size_t i = 1; i < dbFields.size(); ++i)
            sql += engine::format(", %s %s", dbFields[i].c_str(), dbFieldTypes[i].c_str());
        sql += ");";
        const int rc = SqliteSupport::execOne(db, sql);
        if (rc != SQLITE_OK) {
            engine::log("失敗 create\u3000:%d \uFF0C原因:%s\n", rc, SqliteSupport::errorMessage(db));
            engine::log("失敗時のsql = %s", sql.c_str());
            DAO_ERROR_LINE("createTable");
            return rc;
        }
        return SQLITE_OK;
    }
    bool lacking = false;
    const int rc = migrateColumns(db, &lacking);
    if (!lacking) engine::log("%sは既にある", dbTableName.c_str());
    return rc;
}

// The result says only that the counts differed when the check began. The code from migrateColumns
// is dropped, so true does not prove that the missing columns were added; the log shows a failed
// ALTER.
template <typename E>
bool SqliteDAOTmpl<E>::isLackingForColumns(sqlite3* db) {
    if (!hasUsableSchema("isLackingForColumns")) return false;
    bool lacking = false;
    migrateColumns(db, &lacking);
    return lacking;
}

// Compares column counts, not names, so new columns must be declared after the existing ones. With
// 5 declared and 3 in the table, indexes 3 and 4 are added. A table with more columns than
// declared sets lacking but is left as it is.
template <typename E>
int SqliteDAOTmpl<E>::migrateColumns(sqlite3* db, bool* lacking) {
    const std::size_t declared = dbFields.size();
    // This query is prepared but never stepped: its result columns are known after the prepare, so
    // no row is read. The statement lives only inside the if below and is gone before ALTER TABLE
    // runs.
    const std::string probe =
        engine::format("select * from %s where %s = 1", dbTableName.c_str(), dbFields[0].c_str());
    engine::log("sql:%s", probe.c_str());
    std::size_t current = 0;
    if (SqliteSupport::Statement stmt(db, probe); stmt)
        current = static_cast<std::size_t>(sqlite3_column_count(stmt.get()));
    *lacking = (current != declared);
    if (!*lacking) return SQLITE_OK;
    // Ascending order is needed because SQLite appends each new column at the end; adding them in
    // another order would break the match between position and declared index that the next
    // migration relies on.
    for (std::size_t i = current; i < declared; ++i) {
        const int rc = addColumn(db, i, "isLackingForColumns");
        if (rc != SQLITE_OK) return rc;  // later columns are not tried; the ones added so far stay
        engine::log("[ALTER TABLE]::%d番目のカラム追加成功", static_cast<int>(i));
    }
    return SQLITE_OK;
}

template <typename E>
int SqliteDAOTmpl<E>::alterTable(int index) {
    if (!hasUsableSchema("alterTable")) return SQLITE_ERROR;
    // Valid indexes run from 0 to the column count minus 1, so with 3 columns an index of 3 is
    // refused. addColumn does no range check of its own.
    if (index < 0 || static_cast<std::size_t>(index) >= dbFields.size()) {
        DAO_ERROR_LINE("alterTable");
        return SQLITE_ERROR;
    }
    SqliteSupport::Connection connection(dbPath);
    if (connection.openResult() != SQLITE_OK) {
        engine::log("OPEN WRONG");
        return connection.openResult();
    }
    sqlite3* db = connection.db();
    // A missing table counts as success with nothing changed, because createTable will later build
    // it with all declared columns.
    if (!existTable(db)) {
        engine::log("%sは存在していない", dbTableName.c_str());
        return SQLITE_OK;
    }
    return addColumn(db, static_cast<std::size_t>(index), "alterTable");
}

// The index must already be in range; both callers see to that. The connection stays open, so
// migrateColumns can add several columns on it.
template <typename E>
int SqliteDAOTmpl<E>::addColumn(sqlite3* db, std::size_t index, const char* opName) {
    const std::string sql = engine::format("ALTER TABLE %s ADD COLUMN %s %s;", dbTableName.c_str(),
                                           dbFields[index].c_str(), dbFieldTypes[index].c_str());
    const int rc = SqliteSupport::execOne(db, sql);
    if (rc != SQLITE_OK) {
        engine::log("sql:%s", sql.c_str());
        engine::log("失敗 alter\u3000:%d \uFF0C原因:%s\n", rc, SqliteSupport::errorMessage(db));
        SqliteSupport::errorLine(opName, __LINE__);
    }
    return rc;
}

template <typename E>
int SqliteDAOTmpl<E>::dropTable() {
    // After a refusal dbTableName still holds the earlier name, so a drop would remove a table
    // other than the one initParam was asked for. Columns are not needed here, which is why
    // hasUsableSchema is not used.
    if (schemaRefused || !SqliteSupport::isIdentifier(dbTableName)) {
        engine::log("テーブル定義拒否 : DROPしない");
        DAO_ERROR_LINE("dropTable");
        return SQLITE_ERROR;
    }
    SqliteSupport::Connection connection(dbPath);
    if (connection.openResult() != SQLITE_OK) {
        engine::log("OPEN WRONG");
        return 1;
    }
    sqlite3* db = connection.db();
    if (!existTable(db)) {
        engine::log("%sは存在していない", dbTableName.c_str());
        return SQLITE_OK;
    }
    const std::string sql = engine::format("DROP TABLE %s ", dbTableName.c_str());
    engine::log("SQL : %s", sql.c_str());
    const int rc = SqliteSupport::execOne(db, sql);
    if (rc != SQLITE_OK) {
        engine::log("失敗 : %d , 原因：%s", rc, SqliteSupport::errorMessage(db));
        DAO_ERROR_LINE("dropTable");
    }
    return rc;
}

// ------------------------------------------------------------------------ single statements

template <typename E>
int SqliteDAOTmpl<E>::execBound(const char* opName, const std::string& sql,
                                const std::vector<std::string>& values) {
    SqliteSupport::Connection connection(dbPath);
    if (connection.openResult() != SQLITE_OK) {
        engine::log("OPEN WRONG");
        return connection.openResult();
    }
    sqlite3* db = connection.db();
    engine::log("SQL : %s", sql.c_str());  // placeholders only: values never reach the log
    const int rc = SqliteSupport::execOne(db, sql, &values);
    if (rc != SQLITE_OK) {
        engine::log("失敗 : %d , 原因：%s", rc, SqliteSupport::errorMessage(db));
        SqliteSupport::errorLine(opName, __LINE__);
    } else {
        engine::log("OK! %d, %s", rc, "");
    }
    return rc;
}

template <typename E>
int SqliteDAOTmpl<E>::insertDataBySentence(const std::string& columns, const std::string& values) {
    return execBound("insertDataBySentence",
                     engine::format("insert into %s ( %s ) values ( %s )", dbTableName.c_str(),
                                    columns.c_str(), values.c_str()),
                     {});
}

template <typename E>
int SqliteDAOTmpl<E>::replaceBySentence(const std::string& columns, const std::string& values) {
    return execBound("replaceBySentence",
                     engine::format("REPLACE INTO %s (%s) VALUES (%s);", dbTableName.c_str(), columns.c_str(),
                                    values.c_str()),
                     {});
}

template <typename E>
int SqliteDAOTmpl<E>::deleteBySentence(const std::string& condition) {
    return execBound("deleteBySentence",
                     engine::format("DELETE FROM %s WHERE %s;", dbTableName.c_str(), condition.c_str()), {});
}

// An empty WHERE text selects the form without a condition, so a caller that builds the clause at
// run time must make sure it is not empty unless the whole table is meant.
template <typename E>
int SqliteDAOTmpl<E>::updateBySentence(const std::string& setClause, const std::string& whereClause) {
    const std::string sql = whereClause.empty()
                                ? engine::format("UPDATE %s  SET %s", dbTableName.c_str(), setClause.c_str())
                                : engine::format("UPDATE %s  SET %s WHERE %s", dbTableName.c_str(),
                                                 setClause.c_str(), whereClause.c_str());
    return execBound("updateBySentence", sql, {});
}

template <typename E>
int SqliteDAOTmpl<E>::countAlldata() {
    SqliteSupport::Connection connection(dbPath);
    if (connection.openResult() != SQLITE_OK) {
        DAO_ERROR_LINE("countAlldata");
        engine::log("DBopen失敗");
        return -1;
    }
    // Counts the column literally called id, whatever the first declared column is. A table
    // without that column fails to prepare and yields 0, the same answer as an empty table.
    const std::string sql = engine::format("select count(id) from %s", dbTableName.c_str());
    SqliteSupport::Statement stmt(connection.db(), sql);
    if (!stmt || sqlite3_step(stmt.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int(stmt.get(), 0);
}

// Neither opens a connection nor starts a transaction, so bulkWrite can run it inside its own and
// have a later rollback bring the rows back.
template <typename E>
int SqliteDAOTmpl<E>::execDeleteAll(sqlite3* db) {
    const std::string sql = engine::format("DELETE FROM %s", dbTableName.c_str());
    engine::log("SQL : %s", sql.c_str());
    return SqliteSupport::execOne(db, sql);
}

template <typename E>
int SqliteDAOTmpl<E>::deleteAll() {
    SqliteSupport::Connection connection(dbPath);
    if (connection.openResult() != SQLITE_OK) {
        engine::log("OPEN WRONG");
        return connection.openResult();
    }
    const int rc = execDeleteAll(connection.db());
    if (rc != SQLITE_OK) {
        engine::log("失敗 : %d , 原因：%s", rc, SqliteSupport::errorMessage(connection.db()));
        DAO_ERROR_LINE("deleteAll");
    } else {
        engine::log("OK! %d, %s", rc, "");
    }
    return rc;
}

// ------------------------------------------------------------------------------ bulk writes

namespace SqliteDAOTmplDetail {

// The ways a text cell can be handed to SQLite; type texts and ColumnType codes are both reduced
// to these so that bindCell serves both bulk inserts.
enum class Binding { Int64, Double, Text, Null };

// Matches the whole type text exactly. "INTEGER NOT NULL" gives Int64, but "INTEGER" alone gives
// Null, and insertParseData then leaves that column NULL in each row.
inline Binding bindingOfTypeText(const std::string& typeText) {
    if (typeText == "INTEGER PRIMARY KEY NOT NULL" || typeText == "INTEGER NOT NULL") return Binding::Int64;
    if (typeText == "REAL NOT NULL") return Binding::Double;
    if (typeText == "TEXT NOT NULL") return Binding::Text;
    return Binding::Null;
}

inline Binding bindingOfColumnType(int type) {
    switch (type) {
        case kColumnInteger:
            return Binding::Int64;
        case kColumnReal:
            return Binding::Double;
        case kColumnText:
            return Binding::Text;
        default:
            return Binding::Null;
    }
}

// The index is SQLite's parameter number, which starts at 1, so callers pass column k as k + 1.
// Text goes in with its byte length and needs no terminator.
inline void bindCell(sqlite3_stmt* stmt, int index, Binding binding, const std::string& text) {
    switch (binding) {
        case Binding::Int64:
            sqlite3_bind_int64(stmt, index, CellText::toInt64OrZero(text));
            break;
        case Binding::Double:
            sqlite3_bind_double(stmt, index, CellText::toDoubleOrZero(text));
            break;
        // the rows stay untouched until the call returns, and bindings are cleared per row
        case Binding::Text:
            sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
        case Binding::Null:
            break;  // left NULL
    }
}

}  // namespace SqliteDAOTmplDetail

// Checks the schema, opens, begins, optionally empties the table, then binds, steps and resets one
// statement per row before committing. Once the transaction has begun, each failure exit rolls it
// back, so the table ends with either the complete batch or its former content.
template <typename E>
int SqliteDAOTmpl<E>::bulkWrite(const char* opName, std::size_t rowCount, const RowBinder& bindRow,
                                bool deleteAllFirst) {
    using namespace SqliteDAOTmplDetail;
    if (schemaRefused || dbFields.empty() || !SqliteSupport::isIdentifier(dbTableName)) {
        engine::log("テーブル定義なし : %s",
                    SqliteSupport::isIdentifier(dbTableName) ? dbTableName.c_str() : "(name)");
        SqliteSupport::errorLine(opName, __LINE__);
        return 1;
    }
    // These names are joined into the INSERT text below, and setDBField may have replaced them
    // since initParam checked its own.
    for (const std::string& field : dbFields) {
        if (!SqliteSupport::isIdentifier(field)) {
            SqliteSupport::errorLine(opName, __LINE__);
            return 1;
        }
    }
    SqliteSupport::Connection connection(dbPath);
    if (connection.openResult() != SQLITE_OK) return 1;
    sqlite3* db = connection.db();
    // Declared after the connection, so it is destroyed first, while the connection still exists.
    SqliteSupport::OperationTransaction transaction(connection);
    if (transaction.begin() != SQLITE_OK) {
        engine::log("BEGINの失敗 : %s", SqliteSupport::errorMessage(db));
        SqliteSupport::errorLine(opName, __LINE__);
        return 1;
    }
    if (deleteAllFirst) {
        const int rc = execDeleteAll(db);
        if (rc != SQLITE_OK) {
            // committing the inserts on top of the old rows would duplicate them
            engine::log("失敗 : %d , 原因：%s", rc, SqliteSupport::errorMessage(db));
            SqliteSupport::errorLine(opName, __LINE__);
            transaction.rollback();
            return 1;
        }
    }
    // Columns a, b and c give "INSERT INTO t (a,b,c) VALUES (?,?,?);". The first placeholder can
    // be written outright because an empty column list was refused above.
    std::string sql = "INSERT INTO " + dbTableName + " (";
    for (std::size_t i = 0; i < dbFields.size(); ++i) {
        if (i) sql += ",";
        sql += dbFields[i];
    }
    sql += ") VALUES (?";
    for (std::size_t i = 1; i < dbFields.size(); ++i) sql += ",?";
    sql += ");";
    engine::log("sql:%s", sql.c_str());
    // A raw pointer rather than SqliteSupport::Statement, because stepOnce and commitOnce finalize
    // the statement themselves when they fail and an owning wrapper would finalize it a second
    // time.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        engine::log("PREPARE実行失敗 : %d , 原因：%s", rc, SqliteSupport::errorMessage(db));
        SqliteSupport::errorLine(opName, __LINE__);
        transaction.rollback();
        return 1;
    }
    const auto rollback = [&transaction] { transaction.rollback(); };
    // With no rows the loop is skipped and the commit still runs, so a row count of 0 with
    // deleteAllFirst simply empties the table.
    for (std::size_t r = 0; r < rowCount; ++r) {
        bindRow(stmt, r);
        if (SqliteSupport::stepOnce(db, stmt, rollback) != SQLITE_DONE) return 1;  // rolled back, finalized
        // The reset is required before the statement can be bound again, and the clear stops a
        // short row from inheriting the previous row's values. Unlike stepOnce, these helpers
        // leave the statement alive on failure, so this branch finalizes it.
        if (SqliteSupport::resetOnce(db, stmt) != 0 || SqliteSupport::clearOnce(db, stmt) != 0) {
            transaction.rollback();
            sqlite3_finalize(stmt);
            return 1;
        }
    }
    if (SqliteSupport::commitOnce(
            db, stmt, [&transaction] { return transaction.commit(); }, rollback) != 0)
        return 1;  // rolled back, finalized
    // Reached only after a successful commit, when the statement is still owned here.
    sqlite3_finalize(stmt);
    return 0;
}

// Works out the binding of each column once, then applies it to all rows. Cells beyond the
// declared columns are ignored and missing ones stay NULL: for an INTEGER NOT NULL and a TEXT NOT
// NULL column, the row {"7"} binds only parameter 1, the insert fails on the second column and the
// whole batch is rolled back.
template <typename E>
int SqliteDAOTmpl<E>::insertParseData(const std::vector<std::vector<std::string>>& rows) {
    using namespace SqliteDAOTmplDetail;
    std::vector<Binding> columnBindings;
    for (std::size_t i = 0; i < dbFields.size(); ++i)
        columnBindings.push_back(i < dbFieldTypes.size() ? bindingOfTypeText(dbFieldTypes[i])
                                                         : Binding::Null);
    return bulkWrite(
        "insertParseData", rows.size(),
        [&rows, &columnBindings](sqlite3_stmt* stmt, std::size_t r) {
            const std::vector<std::string>& row = rows[r];
            const std::size_t n = std::min(row.size(), columnBindings.size());
            for (std::size_t k = 0; k < n; ++k)
                bindCell(stmt, static_cast<int>(k + 1), columnBindings[k], row[k]);
        },
        false);
}

// Each cell carries its own type code, so dbFieldTypes is not consulted and two rows may bind the
// same column differently. A cell with an unknown code stays NULL.
template <typename E>
int SqliteDAOTmpl<E>::insertMultipleRecords(const std::vector<TypedRow>& rows, bool deleteAllFirst) {
    using namespace SqliteDAOTmplDetail;
    return bulkWrite(
        "insertMultipleRecords", rows.size(),
        [&rows](sqlite3_stmt* stmt, std::size_t r) {
            const TypedRow& row = rows[r];
            // extra cells ignored
            const std::size_t n =
                std::min(row.size(), static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt)));
            for (std::size_t k = 0; k < n; ++k)
                bindCell(stmt, static_cast<int>(k + 1), bindingOfColumnType(row[k].first), row[k].second);
        },
        deleteAllFirst);
}

// The binder returns nothing and so cannot stop the batch. Memory it binds with SQLITE_STATIC must
// stay valid until bulkWrite has stepped and cleared that row. Failures are logged under the name
// insertMultipleRecords.
template <typename E>
int SqliteDAOTmpl<E>::insertBoundRows(std::size_t count, const RowBinder& bind, bool deleteAllFirst) {
    return bulkWrite("insertMultipleRecords", count, bind, deleteAllFirst);
}

template <typename E>
void SqliteDAOTmpl<E>::insertFromPlist(const std::string& path) {
    SqliteSupport::Connection connection(dbPath);
    if (connection.openResult() != SQLITE_OK) {
        engine::log("OPEN WRONG");
        return;
    }
    bool namesOk = SqliteSupport::isIdentifier(dbTableName) && !dbFields.empty() && !schemaRefused;
    for (const std::string& field : dbFields) namesOk = namesOk && SqliteSupport::isIdentifier(field);
    std::vector<std::vector<std::string>> entries;
    if (!namesOk || !SqliteSupport::readPlistRows(path, entries)) return;
    sqlite3* db = connection.db();
    std::string columns;
    for (std::size_t i = 0; i < dbFields.size(); ++i) columns += (i ? "," : "") + dbFields[i];
    // Each entry gets its own statement with as many placeholders as it has values. An entry with
    // 2 values for 3 columns is rejected by SQLite and logged, and the loop goes on with the next;
    // entries already stored remain.
    for (const auto& values : entries) {
        std::string placeholders;
        for (std::size_t i = 0; i < values.size(); ++i) placeholders += i ? ",?" : "?";
        const std::string sql =
            "INSERT INTO " + dbTableName + " (" + columns + ") VALUES (" + placeholders + ");";
        engine::log("SQL : %s", sql.c_str());
        const int rc = SqliteSupport::execOne(db, sql, &values);
        if (rc != SQLITE_OK) {
            engine::log("失敗 : %d , 原因：%s", rc, SqliteSupport::errorMessage(db));
            DAO_ERROR_LINE("insertFromPlist");
        } else {
            engine::log("OK! %d, %s", rc, "");
        }
    }
}

// ---------------------------------------------------------------------------------- queries

template <typename E>
RowList SqliteDAOTmpl<E>::readRows(const std::string& sql, const std::vector<std::string>& values,
                                   bool firstOnly, const char* opName, const char* traceFormat) {
    RowList rows;
    SqliteSupport::Connection connection(dbPath);
    if (connection.openResult() != SQLITE_OK) {
        if (opName) {
            SqliteSupport::errorLine(opName, __LINE__);
            engine::log("DBopen失敗");
        }
        return rows;
    }
    if (traceFormat) engine::log(traceFormat, sql.c_str());
    SqliteSupport::Statement stmt(connection.db(), sql);
    if (!stmt) return rows;
    SqliteSupport::bindTexts(stmt.get(), values);
    SqliteSupport::readStatement(stmt.get(), firstOnly, rows);
    return rows;
}

// Looks the row up by the first declared column, whatever its name, and falls back to id when no
// columns are declared. If several rows match, only the first one read is returned.
template <typename E>
RowMap SqliteDAOTmpl<E>::getDataById(int id) {
    const std::string key = dbFields.empty() ? std::string("id") : dbFields[0];
    if (!SqliteSupport::isIdentifier(key) || !SqliteSupport::isIdentifier(dbTableName)) return RowMap();
    const std::string sql =
        engine::format("select * from %s where %s = %d", dbTableName.c_str(), key.c_str(), id);
    RowList rows = readRows(sql, {}, true, nullptr, "sql:%s");
    return rows.empty() ? RowMap() : std::move(rows.front());
}

// Reads the complete row and picks one cell. A missing row arrives as an empty map, so the single
// find covers both a missing row and a missing column.
template <typename E>
std::string SqliteDAOTmpl<E>::getOneDataById(int id, const std::string& column) {
    const RowMap row = getDataById(id);
    const auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

// The limit is appended after the condition: "type = 2" with 5 ends in "where type = 2 limit 5",
// while 0 or a negative limit adds nothing.
template <typename E>
RowList SqliteDAOTmpl<E>::getDataBySentence(const std::string& condition, int limit) {
    std::string sql = engine::format("select * from %s where %s", dbTableName.c_str(), condition.c_str());
    if (limit > 0) sql += engine::format(" limit %d", limit);
    return readRows(sql, {}, false, "getDataBySentence", nullptr);
}

// Names and values are collected in the same pass, so the nth placeholder belongs to the nth
// value. The keys a and b give " a = ?  and  b = ? ". One refused name cancels the query. An empty
// map leaves WHERE without a condition, which does not prepare and returns no rows.
template <typename E>
RowList SqliteDAOTmpl<E>::getDataByCondition(const std::map<std::string, std::string>& pairs) {
    std::string condition;
    std::vector<std::string> values;
    for (const auto& pair : pairs) {
        if (!SqliteSupport::isIdentifier(pair.first)) {
            engine::log("sql : refused column name");
            return RowList();
        }
        if (!condition.empty()) condition += " and ";
        condition += " " + pair.first + " = ? ";
        values.push_back(pair.second);
    }
    engine::log("sql : %s", condition.c_str());
    return readRows(engine::format("select * from %s where %s", dbTableName.c_str(), condition.c_str()),
                    values, false, "getDataBySentence", nullptr);
}

template <typename E>
RowList SqliteDAOTmpl<E>::getAllData() {
    return readRows(engine::format("select * from %s", dbTableName.c_str()), {}, false, "getAllData",
                    nullptr);
}

template <typename E>
void SqliteDAOTmpl<E>::getAllEntityDataList(std::vector<E>& list) {
    const RowList rows = getAllData();
    list.reserve(list.size() + rows.size());
    for (const RowMap& row : rows) {
        // A fresh record per row, because convertToEntity leaves members without a usable cell
        // alone; a reused one would carry over values from the row before.
        E record{};
        convertToEntity(row, record);
        list.push_back(record);
    }
}

// Loads and converts the whole table, then compares the id member of the converted records, so the
// cost grows with the table. The record type needs an id member comparable with int; getDataById
// asks SQLite for the single row instead.
template <typename E>
void SqliteDAOTmpl<E>::getEntityDataById(int id, E& record) {
    std::vector<E> list;
    getAllEntityDataList(list);
    for (const E& candidate : list) {
        if (candidate.id == id) {
            record = candidate;
            return;
        }
    }
}

// ------------------------------------------------------------------------------------ dumps

template <typename E>
void SqliteDAOTmpl<E>::dumpRecord(const RowMap& row, const char* title) {
    // A null title becomes an empty text, since passing null to %s is undefined.
    const char* t = title ? title : "";
    engine::log("[DUMP_RECORD]-------------> %s", t);
    for (const auto& entry : row) engine::log("key[%s] value[%s]", entry.first.c_str(), entry.second.c_str());
    engine::log("[DUMP_RECORD]<-------------");
}

// Writes the cell values themselves to the log, unlike the write trace in execBound, which shows
// bound values only as placeholders. An empty list prints just the opening and closing lines.
template <typename E>
void SqliteDAOTmpl<E>::dumpTable(const RowList& rows, const char* title) {
    const char* t = title ? title : "";
    engine::log("\n[DUMP]-------------> %s", t);
    for (const RowMap& row : rows) {
        engine::log("    [DUMP RECORD]-------->");
        for (const auto& entry : row)
            engine::log("    key[%s] value[%s]", entry.first.c_str(), entry.second.c_str());
        engine::log("    [DUMP RECORD]--------<");
    }
    engine::log("[DUMP]<------------- %s\n", t);
}

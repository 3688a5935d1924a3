#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "DataModel/DAO/ColumnType.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/DAO/DatabaseProtocol.h"

struct sqlite3;
struct sqlite3_stmt;

// True for the seven player record types; their objects are PlayerDAO's.
template <typename E>
struct IsPlayerRecord : std::false_type {};

// Access to the table of record type E in the keyed database file.
//
// Every operation that takes no connection opens its own keyed connection and closes it
// before it returns (or, inside a DatabaseScope for the same file, uses the scope's). Results
// are SQLite codes, 0 for success, except where noted; reads report failure by empty results.
// Nothing throws. Main thread only.
//
// Table and column names are plain identifiers fixed by the record type or accepted by
// initParam; values are always bound as parameters. The *BySentence operations and
// getDataBySentence take SQL fragments: pass constant SQL only, never outside text. Each
// runs as exactly one statement.
//
// Per record type, the record's own source defines setDBTableName and convertToEntity and
// instantiates the template.
template <typename E>
class SqliteDAOTmpl : public DatabaseProtocol {
public:
    using Record = E;

    // The one object of a master record type: created on first use, never deleted.
    template <typename T = E, typename = std::enable_if_t<!IsPlayerRecord<T>::value>>
    static SqliteDAOTmpl* getInstance() {
        static SqliteDAOTmpl* instance = nullptr;
        if (!instance) instance = new SqliteDAOTmpl();
        return instance;
    }

    // Path DatabaseFile::defaultPath(), the record type's table name, no columns yet.
    SqliteDAOTmpl();
    ~SqliteDAOTmpl() = default;
    SqliteDAOTmpl(const SqliteDAOTmpl&) = delete;
    SqliteDAOTmpl& operator=(const SqliteDAOTmpl&) = delete;

    // --- schema ---------------------------------------------------------------------------
    void initParam(const std::string& tableName,
                   const std::vector<std::vector<std::string>>& structure) override;
    void setDBPath(const std::string& path);
    std::string getDBPath() const;
    // Replaces the column names; the type texts stay.
    void setDBField(const std::vector<std::string>& fields);
    const std::string& getDBTableName() const { return dbTableName; }
    const std::vector<std::string>& getDBFields() const { return dbFields; }
    const std::vector<std::string>& getDBFieldTypes() const { return dbFieldTypes; }
    // False after initParam refused its structure.
    bool isSchemaAccepted() const { return !schemaRefused; }

    // Sets dbTableName to the record type's table name.
    void setDBTableName();
    // Fills `record` from one row. Members whose column is missing, NULL or not a number keep
    // their values.
    static void convertToEntity(const RowMap& row, E& record);

    // --- connection and statement helpers -------------------------------------------------
    // Opens this object's file into *db and keys it (DatabaseFile::openKeyed). The caller
    // closes *db on every path.
    int sqliteOpen(sqlite3** db);
    // Steps once: 101 when done; else logs, rolls the transaction back, finalizes `stmt` and
    // returns 1 (the caller must not touch `stmt` again).
    int execSQL(sqlite3* db, sqlite3_stmt* stmt);
    // 0, or 1 after logging; the statement and the transaction stay for the caller to end.
    int execReset(sqlite3* db, sqlite3_stmt* stmt);
    int execClear(sqlite3* db, sqlite3_stmt* stmt);
    // COMMIT: 0; else logs, rolls back, finalizes `stmt` and returns 1.
    int execCommit(sqlite3* db, sqlite3_stmt* stmt);

    // --- table lifecycle ------------------------------------------------------------------
    bool existTable(sqlite3* db);
    // Creates the table with every declared column, or appends to an existing table the
    // declared columns it lacks (by position). 0, or the failing open / CREATE / ALTER code
    // (a failed ALTER keeps the columns added before it); 1 without a usable schema.
    int createTable() override;
    // Adds missing columns on `db`; true when the column count differed.
    bool isLackingForColumns(sqlite3* db);
    // 0, or the failing open / ALTER code; 1 for an index out of range.
    int alterTable(int index);
    int dropTable() override;

    // --- single statements ----------------------------------------------------------------
    int insertDataBySentence(const std::string& columns, const std::string& values);
    int replaceBySentence(const std::string& columns, const std::string& values);
    int deleteBySentence(const std::string& condition);
    // Rows whose id is not NULL; 0 when they cannot be counted; -1 when the file cannot be opened.
    int countAlldata();
    // DELETE of every row on the caller's connection; the SQLite code.
    int execDeleteAll(sqlite3* db);
    int deleteAll();
    // UPDATE of the table with a constant SET clause and an optional WHERE clause (empty:
    // every row).
    int updateBySentence(const std::string& setClause, const std::string& whereClause);

    // --- bulk writes (one connection, one transaction, one prepared statement) ------------
    // Texts bound by their column's type text. 0, or 1 on any failure (nothing stored).
    int insertParseData(const std::vector<std::vector<std::string>>& rows) override;
    // Typed cells bound by their ColumnType; deleteAllFirst empties the table in the same
    // transaction. 0, or 1 on any failure (the table keeps what it held).
    int insertMultipleRecords(const std::vector<TypedRow>& rows, bool deleteAllFirst);
    // Binds parameter k + 1 of row r for column k of the table's declared columns; values the
    // binder leaves unbound stay NULL.
    using RowBinder = std::function<void(sqlite3_stmt* stmt, std::size_t row)>;
    // As insertMultipleRecords, with `count` rows bound by `bind` (numbers without a text form).
    int insertBoundRows(std::size_t count, const RowBinder& bind, bool deleteAllFirst);
    // One autocommit insert per entry of a property-list file ("dataNum", "dict"/"dataN").
    void insertFromPlist(const std::string& path);

    // --- queries ----------------------------------------------------------------------------
    RowMap getDataById(int id);
    // "" when there is no such row or column.
    std::string getOneDataById(int id, const std::string& column);
    // `condition` is constant SQL; limit > 0 appends a limit.
    RowList getDataBySentence(const std::string& condition, int limit);
    // Rows whose columns equal the given texts (values bound; names must be identifiers).
    RowList getDataByCondition(const std::map<std::string, std::string>& pairs);
    RowList getAllData();
    // Appends every row, converted, in table order; `list` is not cleared.
    void getAllEntityDataList(std::vector<E>& list);
    // Copies the first row whose id equals `id` into `record`; leaves it untouched otherwise.
    void getEntityDataById(int id, E& record);

    // --- dumps to the engine log (title may be null) ---------------------------------------
    static void dumpRecord(const RowMap& row, const char* title);
    static void dumpTable(const RowList& rows, const char* title);

protected:
    // Statement with `?` placeholders and the texts bound to them, in order. The trace shows
    // the placeholders only.
    int execBound(const char* opName, const std::string& sql, const std::vector<std::string>& values);
    // `opName` null: an open failure is not logged; `traceFormat` non-null: the statement is
    // traced with it after a successful open.
    RowList readRows(const std::string& sql, const std::vector<std::string>& values, bool firstOnly,
                     const char* opName, const char* traceFormat);
    int bulkWrite(const char* opName, std::size_t rowCount, const RowBinder& bindRow, bool deleteAllFirst);
    int migrateColumns(sqlite3* db, bool* lacking);
    // ALTER TABLE ... ADD COLUMN of declared column `index` on `db`; the SQLite code, failures
    // logged under opName.
    int addColumn(sqlite3* db, std::size_t index, const char* opName);
    bool hasUsableSchema(const char* opName) const;

    std::string dbPath;
    std::string dbTableName;
    std::vector<std::string> dbFields;
    std::vector<std::string> dbFieldTypes;
    bool schemaRefused = false;  // the last initParam structure was refused
};

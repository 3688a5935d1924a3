#pragma once

#include <string>
#include <vector>

// What the master-data import needs of a table, whatever its record type. The import calls,
// on one object and in this order: initParam, dropTable, createTable, insertParseData.
class DatabaseProtocol {
public:
    // Replaces the table name and the column structure: row 0 the column names, row 1 their
    // type texts. A structure that is not two rows of plain identifiers and one of the four
    // accepted type texts per name is refused: the object then refuses dropTable, createTable
    // and insertParseData (result 1), so the stored table is kept as it is.
    virtual void initParam(const std::string& tableName,
                           const std::vector<std::vector<std::string>>& structure) = 0;
    // 0, or 1 when the file cannot be opened, or the DROP's SQLite code.
    virtual int dropTable() = 0;
    // 0, or the SQLite code of the failed open, CREATE or migration ALTER.
    virtual int createTable() = 0;
    // Rows of texts in column order, all in one transaction. 0 on success, 1 on any failure
    // (then none of the rows is stored).
    virtual int insertParseData(const std::vector<std::vector<std::string>>& rows) = 0;

protected:
    // Nothing is ever deleted through this interface.
    ~DatabaseProtocol() = default;
};

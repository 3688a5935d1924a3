#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// Kind of one typed cell of a bulk write. Plain enumeration: a cell may carry any integer,
// and a value outside the three leaves its column NULL.
enum ColumnType : int {
    kColumnInteger = 0,  // text read as a base-10 signed 64-bit integer from its start
    kColumnReal = 1,     // text read as a decimal floating-point number from its start
    kColumnText = 2,     // the whole text, bound as text
};

// One cell: its kind and its value as text.
using TypedCell = std::pair<ColumnType, std::string>;
// One table row, one cell per column in the table's column order.
using TypedRow = std::vector<TypedCell>;

// One result row: column name -> cell text, ordered byte-wise by name. A NULL cell is "".
using RowMap = std::map<std::string, std::string>;
// Result rows in the order the statement returned them.
using RowList = std::vector<RowMap>;

// Rows of texts: a master table's structure (names, then type texts) or its data rows.
using TextRows = std::vector<std::vector<std::string>>;

#pragma once

#include <sqlite3.h>

#include <string>

#include "DataModel/DAO/DatabaseFile.h"

namespace reliability {

// Every table of the keyed file with its rows as text, after opening it with the key (which
// lets SQLite roll back a journal a killed process left), or "ERROR ..." when it does not open
// or fails its integrity check.
inline std::string keyedDump(const std::string& path) {
    sqlite3* db = nullptr;
    if (DatabaseFile::openKeyed(path, &db) != SQLITE_OK) {
        sqlite3_close(db);
        return "ERROR open";
    }
    auto collect = [](void* p, int n, char** values, char**) {
        auto* s = static_cast<std::string*>(p);
        for (int i = 0; i < n; ++i) *s += (values[i] ? values[i] : "<NULL>") + std::string("|");
        *s += "\n";
        return 0;
    };
    std::string check;
    if (sqlite3_exec(db, "PRAGMA integrity_check;", collect, &check, nullptr) != SQLITE_OK ||
        check != "ok|\n") {
        sqlite3_close(db);
        return "ERROR integrity " + check;
    }
    std::string tables, out;
    sqlite3_exec(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;", collect, &tables,
                 nullptr);
    std::size_t start = 0;
    while (start < tables.size()) {
        const std::size_t end = tables.find("|\n", start);
        const std::string name = tables.substr(start, end - start);
        start = end + 2;
        out += "[" + name + "]\n";
        if (sqlite3_exec(db, ("SELECT * FROM \"" + name + "\" ORDER BY rowid;").c_str(), collect, &out,
                         nullptr) != SQLITE_OK)
            out += "ERROR read\n";
    }
    sqlite3_close(db);
    return out;
}

}  // namespace reliability

#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Access to a player table: a fixed schema with a default for every column, migration of
// older files by appended columns, the seeded rows, and the update of the row with id 1.
template <typename E>
class PlayerDAO final : public SqliteDAOTmpl<E> {
public:
    // Column kind of setFieldInfo.
    enum FieldType {
        kFieldPrimaryKey = 0,  // INTEGER PRIMARY KEY NOT NULL (no default)
        kFieldInteger = 1,     // INTEGER NOT NULL DEFAULT <default>
        kFieldReal = 2,        // REAL NOT NULL DEFAULT <default>
        kFieldText = 3,        // TEXT NOT NULL DEFAULT <default>
    };

    // The one object of the record type, created on first use; never null.
    static PlayerDAO* getInstance();
    // Deletes that object (the file is untouched); the next getInstance builds a new one.
    // Pointers kept from getInstance are dangling afterwards.
    static void destroy();

    // Path DatabaseFile::defaultPath(), the table name, and the schema of initParam(); the
    // creation-time defaults take the game clock now.
    PlayerDAO();

    using SqliteDAOTmpl<E>::initParam;

    // Appends a column: its definition text to dbFieldTypes, then its name to dbFields.
    // `defaultValue` is a constant SQL literal ("0", "'0.0.0'"), ignored for the key.
    void setFieldInfo(const std::string& name, FieldType type, const std::string& defaultValue);

    // The template's createTable, then: the "player" table gets its row id 1 when it has no
    // rows; the "player_data_migration" table likewise, with a new random uuid.
    int createTable() override;
    // Writes the record's columns of this table into the row whose id is 1 (values bound).
    // Nothing runs for a table without such columns; a missing row is left missing.
    virtual void updateData(const E& record);
    // Declares this table's columns, in table order.
    virtual void initParam();
    // Inserts one row with one column set to `value`; the others take their defaults.
    void addRecord(int value);

private:
    // Column -> value text, in the order updateData writes them. Defined per record type.
    static std::vector<std::pair<std::string, std::string>> updateValues(const E& record);
    // Column that addRecord sets, or null. Defined per record type.
    static const char* addRecordColumn();

    static PlayerDAO* instance;
};

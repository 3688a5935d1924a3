/*
 * Collects a player table's column definitions, seeds its first row and writes a record back into
 * that row. The constructor runs initParam, so the declared columns are in place before
 * createTable can be called. updateData and addRecord take their column names from updateValues
 * and addRecordColumn, which each record type defines.
 */
#pragma once

// Definitions of PlayerDAO. Included only by the player record types' sources.

#include <boost/format.hpp>

#include "DataModel/DAO/PlayerDAO.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"
#include "Utils/QVUtils.h"

template <typename E>
PlayerDAO<E>* PlayerDAO<E>::instance = nullptr;

template <typename E>
PlayerDAO<E>* PlayerDAO<E>::getInstance() {
    if (!instance) instance = new PlayerDAO();
    return instance;
}

template <typename E>
void PlayerDAO<E>::destroy() {
    delete instance;
    // Without this reset getInstance would hand out the deleted object.
    instance = nullptr;
}

template <typename E>
PlayerDAO<E>::PlayerDAO() {
    initParam();
}

template <typename E>
void PlayerDAO<E>::setFieldInfo(const std::string& name, FieldType type, const std::string& defaultValue) {
    const char* typeText = "INTEGER PRIMARY KEY";
    switch (type) {
        case kFieldPrimaryKey:
            typeText = "INTEGER PRIMARY KEY";
            break;
        case kFieldInteger:
            typeText = "INTEGER";
            break;
        case kFieldReal:
            typeText = "REAL";
            break;
        case kFieldText:
            typeText = "TEXT";
            break;
    }
    if (type != kFieldPrimaryKey && !SqliteSupport::isDefaultLiteral(defaultValue)) {
        // a default is pasted into the table definition: constant literals only
        this->schemaRefused = true;
        DAO_ERROR_LINE("setFieldInfo");
    }
    // An integer column with default 0 becomes INTEGER NOT NULL DEFAULT 0.
    const std::string definition =
        type == kFieldPrimaryKey
            ? (boost::format("%1% NOT NULL") % typeText).str()
            : (boost::format("%1% NOT NULL DEFAULT %2%") % typeText % defaultValue).str();
    // Definition and name are appended together, even after a refused default, so equal indexes in
    // both lists describe one column.
    this->dbFieldTypes.push_back(definition);
    this->dbFields.push_back(name);
}

template <typename E>
int PlayerDAO<E>::createTable() {
    const int rc = SqliteDAOTmpl<E>::createTable();
    if (this->dbTableName == "player") {
        // Seeds only an empty table, so a repeated call leaves a stored row alone. updateData
        // depends on this row, because an UPDATE that matches no id creates none.
        if (this->countAlldata() == 0) this->insertDataBySentence("id", "1");
    } else if (this->dbTableName == "player_data_migration") {
        // every save writes this row; it holds the identifier the transfer service is given
        if (this->countAlldata() == 0) {
            this->execBound("insertDataBySentence",
                            "insert into " + this->dbTableName + " ( id,uuid ) values ( 1,? )",
                            {QVUtils::Util::createUUID()});
        }
    }
    // Seeding does not influence the result; the code is that of the template's createTable.
    return rc;
}

template <typename E>
void PlayerDAO<E>::updateData(const E& record) {
    const auto values = updateValues(record);
    if (values.empty()) return;
    std::string setClause;
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const auto& value : values) {
        if (!setClause.empty()) setClause += " , ";
        // Placeholders and texts grow in the same order: columns a and b give "a = ? , b = ? "
        // with the text of a bound first. Column names cannot be bound, so they stand in the
        // statement itself.
        setClause += value.first + " = ?";
        texts.push_back(value.second);
    }
    setClause += " ";
    this->execBound(
        "updateBySentence",
        engine::format("UPDATE %s  SET %s WHERE %s", this->dbTableName.c_str(), setClause.c_str(), "id = 1"),
        texts);
}

template <typename E>
void PlayerDAO<E>::addRecord(int value) {
    // With a null column nothing is inserted.
    if (const char* column = addRecordColumn()) this->insertDataBySentence(column, std::to_string(value));
}

/*
 * Binds ApplicationEntity to the table "application" and fills it cell by cell, by column name, so
 * the order of columns in a query does not matter.
 */
#include "DataModel/Entity/ApplicationEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<ApplicationEntity>::setDBTableName() {
    dbTableName = "application";
}

template <>
void SqliteDAOTmpl<ApplicationEntity>::convertToEntity(const RowMap& row, ApplicationEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "app_name", record.app_name);
    CellText::readText(row, "scheme", record.scheme);
}

template class SqliteDAOTmpl<ApplicationEntity>;

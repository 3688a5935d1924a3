/*
 * Loads id and name from a "stage_name" row and holds the one explicit instantiation of this DAO
 * that the header promises.
 */
#include "DataModel/Entity/StageNameEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<StageNameEntity>::setDBTableName() {
    dbTableName = "stage_name";
}

template <>
void SqliteDAOTmpl<StageNameEntity>::convertToEntity(const RowMap& row, StageNameEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "name", record.name);
}

template class SqliteDAOTmpl<StageNameEntity>;

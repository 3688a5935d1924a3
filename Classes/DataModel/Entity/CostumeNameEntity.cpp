/*
 * Maps rows of "costume_name" to CostumeNameEntity; apart from the id all columns are texts, kept
 * as strings without any number conversion.
 */
#include "DataModel/Entity/CostumeNameEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

// Defined in this source file and not in the header, since a full specialization is not inline and
// would be defined twice.
template <>
void SqliteDAOTmpl<CostumeNameEntity>::setDBTableName() {
    dbTableName = "costume_name";
}

template <>
void SqliteDAOTmpl<CostumeNameEntity>::convertToEntity(const RowMap& row, CostumeNameEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "name", record.name);
    CellText::readText(row, "description", record.description);
    CellText::readText(row, "ability", record.ability);
    CellText::readText(row, "unlock_condition", record.unlock_condition);
}

template class SqliteDAOTmpl<CostumeNameEntity>;

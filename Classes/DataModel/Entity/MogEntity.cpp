/*
 * Fills a mog record from its table row by column name, using a different cell reader for each of
 * the four field types: 32-bit, 64-bit, float and text.
 */
#include "DataModel/Entity/MogEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<MogEntity>::setDBTableName() {
    dbTableName = "mog";
}

template <>
void SqliteDAOTmpl<MogEntity>::convertToEntity(const RowMap& row, MogEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readUInt64(row, "base_calory", record.base_calory);
    CellText::readFloat(row, "grade_rate", record.grade_rate);
    CellText::readText(row, "mog_image", record.mog_image);
}

template class SqliteDAOTmpl<MogEntity>;

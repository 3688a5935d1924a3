/*
 * Connects the generic DAO to the gacha table: one specialization sets the table name, the other
 * copies cells into the record by column name, so the order of the reads carries no meaning.
 */
#include "DataModel/Entity/GachaEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<GachaEntity>::setDBTableName() {
    dbTableName = "gacha";
}

template <>
void SqliteDAOTmpl<GachaEntity>::convertToEntity(const RowMap& row, GachaEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "costume_id_1", record.costume_id_1);
    CellText::readInt(row, "costume_id_2", record.costume_id_2);
    CellText::readInt(row, "costume_id_3", record.costume_id_3);
    CellText::readInt(row, "costume_id_4", record.costume_id_4);
}

template class SqliteDAOTmpl<GachaEntity>;

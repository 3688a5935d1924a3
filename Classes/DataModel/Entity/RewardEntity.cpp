/*
 * Fills reward records from the "reward" table; cells are looked up by column name, so the order
 * of the reads doesn't matter.
 */
#include "DataModel/Entity/RewardEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<RewardEntity>::setDBTableName() {
    dbTableName = "reward";
}

template <>
void SqliteDAOTmpl<RewardEntity>::convertToEntity(const RowMap& row, RewardEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "rankingId", record.rankingId);
    CellText::readInt(row, "start", record.start);
    CellText::readInt(row, "end", record.end);
    CellText::readText(row, "present", record.present);
    CellText::readInt(row, "value", record.value);
}

// Emits the DAO code that the header's extern template line keeps other units from generating.
template class SqliteDAOTmpl<RewardEntity>;

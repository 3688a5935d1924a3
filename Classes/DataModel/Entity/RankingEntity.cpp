/*
 * Names the table "ranking" for the DAO and copies one of its rows, column by column, into a
 * RankingEntity.
 */
#include "DataModel/Entity/RankingEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<RankingEntity>::setDBTableName() {
    dbTableName = "ranking";
}

template <>
void SqliteDAOTmpl<RankingEntity>::convertToEntity(const RowMap& row, RankingEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "lobiId", record.lobiId);
    CellText::readInt(row, "foodId", record.foodId);
    CellText::readText(row, "rankingName", record.rankingName);
    CellText::readText(row, "desc", record.desc);
    // The start, end and resultEnd cells are taken as text. Nothing here parses or compares them,
    // so that is left to the code that uses the record.
    CellText::readText(row, "start", record.start);
    CellText::readText(row, "end", record.end);
    CellText::readText(row, "resultEnd", record.resultEnd);
    CellText::readText(row, "titleImage", record.titleImage);
    CellText::readText(row, "guest", record.guest);
    CellText::readText(row, "version", record.version);
}

template class SqliteDAOTmpl<RankingEntity>;

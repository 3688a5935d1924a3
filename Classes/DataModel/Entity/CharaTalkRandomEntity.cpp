/*
 * Maps rows of "chara_talk_random" to CharaTalkRandomEntity, with the same columns as
 * "chara_talk_eat" but a record type of its own, since each DAO type names one table.
 */
#include "DataModel/Entity/CharaTalkRandomEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<CharaTalkRandomEntity>::setDBTableName() {
    dbTableName = "chara_talk_random";
}

template <>
void SqliteDAOTmpl<CharaTalkRandomEntity>::convertToEntity(const RowMap& row, CharaTalkRandomEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "grade", record.grade);
    CellText::readText(row, "word", record.word);
}

template class SqliteDAOTmpl<CharaTalkRandomEntity>;

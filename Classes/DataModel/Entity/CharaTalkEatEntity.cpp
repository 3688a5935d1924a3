/*
 * Maps rows of "chara_talk_eat" to CharaTalkEatEntity; both specializations must stand before the
 * instantiation at the end, which would otherwise use the general ones.
 */
#include "DataModel/Entity/CharaTalkEatEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<CharaTalkEatEntity>::setDBTableName() {
    dbTableName = "chara_talk_eat";
}

template <>
void SqliteDAOTmpl<CharaTalkEatEntity>::convertToEntity(const RowMap& row, CharaTalkEatEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "grade", record.grade);
    CellText::readText(row, "word", record.word);
}

template class SqliteDAOTmpl<CharaTalkEatEntity>;

/*
 * Loads "tutorial" rows, two numbers and two texts each, into TutorialEntity records.
 */
#include "DataModel/Entity/TutorialEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<TutorialEntity>::setDBTableName() {
    dbTableName = "tutorial";
}

template <>
void SqliteDAOTmpl<TutorialEntity>::convertToEntity(const RowMap& row, TutorialEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "word", record.word);
    CellText::readText(row, "image", record.image);
    // Read as an integer, not through readFlagOne as PlayerRankingEntity's flags are, so values
    // besides 0 and 1 aren't folded together here.
    CellText::readInt(row, "close_flag", record.close_flag);
}

template class SqliteDAOTmpl<TutorialEntity>;

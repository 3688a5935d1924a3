/*
 * Loads "video_count_condition" rows, each a count with a start and an end.
 */
#include "DataModel/Entity/VideoCountConditionEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<VideoCountConditionEntity>::setDBTableName() {
    dbTableName = "video_count_condition";
}

template <>
void SqliteDAOTmpl<VideoCountConditionEntity>::convertToEntity(const RowMap& row,
                                                               VideoCountConditionEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "count", record.count);
    // start and end stay as text; no check is made here that start comes before end, so code that
    // uses the pair can't assume it.
    CellText::readText(row, "start", record.start);
    CellText::readText(row, "end", record.end);
}

template class SqliteDAOTmpl<VideoCountConditionEntity>;

/*
 * Binds SpeakerEntity to the "speaker" table, copies its two columns by name, and instantiates the
 * DAO once so other units can link to it.
 */
#include "DataModel/Entity/SpeakerEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<SpeakerEntity>::setDBTableName() {
    dbTableName = "speaker";
}

template <>
void SqliteDAOTmpl<SpeakerEntity>::convertToEntity(const RowMap& row, SpeakerEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "speaker_name", record.speaker_name);
}

template class SqliteDAOTmpl<SpeakerEntity>;

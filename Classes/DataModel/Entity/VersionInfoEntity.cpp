/*
 * Reads the version numbers of one "version_info" row into a record, all as integers. Nothing is
 * compared here: deciding whether something is out of date is left to the code that holds the
 * record.
 */
#include "DataModel/Entity/VersionInfoEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<VersionInfoEntity>::setDBTableName() {
    dbTableName = "version_info";
}

template <>
void SqliteDAOTmpl<VersionInfoEntity>::convertToEntity(const RowMap& row, VersionInfoEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "parameter_version", record.parameter_version);
    CellText::readInt(row, "word_version", record.word_version);
    CellText::readInt(row, "story_version", record.story_version);
    CellText::readInt(row, "banner_version", record.banner_version);
    CellText::readInt(row, "install_app_version", record.install_app_version);
    CellText::readInt(row, "every_time_update", record.every_time_update);
}

// The one instantiation that units including the header link against.
template class SqliteDAOTmpl<VersionInfoEntity>;

/*
 * Maps the data-transfer record to and from its table. initParam lists the columns with their
 * defaults, convertToEntity reads a row, and updateValues turns the record back into column and
 * text pairs. The column names in these three must agree.
 */
#include "DataModel/Entity/PlayerDataMigrationEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/PlayerDAOImpl.h"
#include "Utils/QVUtils.h"

template <>
void SqliteDAOTmpl<PlayerDataMigrationEntity>::setDBTableName() {
    dbTableName = "player_data_migration";
}

template <>
void SqliteDAOTmpl<PlayerDataMigrationEntity>::convertToEntity(const RowMap& row,
                                                               PlayerDataMigrationEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readText(row, "uuid", record.uuid);
    CellText::readText(row, "migration_id", record.migration_id);
    CellText::readInt(row, "expiration_time", record.expiration_time);
}

template <>
void PlayerDAO<PlayerDataMigrationEntity>::initParam() {
    // Taken once when initParam runs, so the default is a fixed number, not a clock read for each
    // row.
    const std::string now = std::to_string(QVUtils::TimeUtil::getNow());  // creation time
    setFieldInfo("id", kFieldPrimaryKey, "");
    setFieldInfo("uuid", kFieldText, "0");
    setFieldInfo("migration_id", kFieldText, "0");
    setFieldInfo("expiration_time", kFieldInteger, now);
}

// Leaves out id, which identifies the row and is not a value to change.
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerDataMigrationEntity>::updateValues(
    const PlayerDataMigrationEntity& record) {
    return {
        {"uuid", record.uuid},
        {"migration_id", record.migration_id},
        {"expiration_time", std::to_string(record.expiration_time)},
    };
}

// Names no column, unlike the player tables that hold many rows.
template <>
const char* PlayerDAO<PlayerDataMigrationEntity>::addRecordColumn() {
    return nullptr;
}

template class SqliteDAOTmpl<PlayerDataMigrationEntity>;
template class PlayerDAO<PlayerDataMigrationEntity>;

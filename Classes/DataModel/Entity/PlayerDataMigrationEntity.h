/*
 * Declares the transfer record and its specializations of the reading and the player DAO.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/PlayerDAO.h"

// The data-transfer record (table "player_data_migration", the row with id 1).
struct PlayerDataMigrationEntity {
    std::int32_t id = 1;
    // Both texts are empty in a fresh record, while the column default given in initParam is "0";
    // code that tests for an unset value has to allow for both.
    std::string uuid;
    std::string migration_id;
    // Starts at 0 in memory, although the column default is the time at which initParam ran.
    std::int32_t expiration_time = 0;
};

template <>
struct IsPlayerRecord<PlayerDataMigrationEntity> : std::true_type {};

template <>
void SqliteDAOTmpl<PlayerDataMigrationEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<PlayerDataMigrationEntity>::convertToEntity(const RowMap& row,
                                                               PlayerDataMigrationEntity& record);
template <>
void PlayerDAO<PlayerDataMigrationEntity>::initParam();
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerDataMigrationEntity>::updateValues(
    const PlayerDataMigrationEntity& record);
template <>
const char* PlayerDAO<PlayerDataMigrationEntity>::addRecordColumn();

extern template class SqliteDAOTmpl<PlayerDataMigrationEntity>;
extern template class PlayerDAO<PlayerDataMigrationEntity>;

/*
 * Declares the owned-costume record and the specializations for both DAO templates, one for
 * reading rows and one for the player-side schema and updates.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/PlayerDAO.h"

// An owned costume (table "player_costume_entity", id = costume id).
struct PlayerCostumeEntity {
    std::int32_t id = 1;
};

// Marks the type as a player record at compile time; it must precede any use of the trait with
// this type, or the primary template would be picked.
template <>
struct IsPlayerRecord<PlayerCostumeEntity> : std::true_type {};

template <>
void SqliteDAOTmpl<PlayerCostumeEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<PlayerCostumeEntity>::convertToEntity(const RowMap& row, PlayerCostumeEntity& record);
template <>
void PlayerDAO<PlayerCostumeEntity>::initParam();
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerCostumeEntity>::updateValues(
    const PlayerCostumeEntity& record);
template <>
const char* PlayerDAO<PlayerCostumeEntity>::addRecordColumn();

extern template class SqliteDAOTmpl<PlayerCostumeEntity>;
extern template class PlayerDAO<PlayerCostumeEntity>;

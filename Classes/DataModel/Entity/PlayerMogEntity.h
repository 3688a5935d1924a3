#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/PlayerDAO.h"

// A mog waiting in the bowl (table "player_mog"). Positions may be NaN in memory.
struct PlayerMogEntity {
    std::int32_t id = 1;
    std::int32_t mog_id = 0;
    float position_x = 0.0f;
    float position_y = 0.0f;

    // The record as one row of its table, one cell per column in column order.
    TypedRow convertToMap() const;
};

template <>
struct IsPlayerRecord<PlayerMogEntity> : std::true_type {};

template <>
void SqliteDAOTmpl<PlayerMogEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<PlayerMogEntity>::convertToEntity(const RowMap& row, PlayerMogEntity& record);
template <>
void PlayerDAO<PlayerMogEntity>::initParam();
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerMogEntity>::updateValues(
    const PlayerMogEntity& record);
template <>
const char* PlayerDAO<PlayerMogEntity>::addRecordColumn();

extern template class SqliteDAOTmpl<PlayerMogEntity>;
extern template class PlayerDAO<PlayerMogEntity>;

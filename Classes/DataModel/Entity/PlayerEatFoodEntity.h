#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/PlayerDAO.h"

// How often a food was eaten (table "player_eat_food_entity", id = food id).
struct PlayerEatFoodEntity {
    std::int32_t id = 1;
    std::uint64_t eat_count = 0;

    // The record as one row of its table, one cell per column in column order.
    TypedRow convertToMap() const;
};

template <>
struct IsPlayerRecord<PlayerEatFoodEntity> : std::true_type {};

template <>
void SqliteDAOTmpl<PlayerEatFoodEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<PlayerEatFoodEntity>::convertToEntity(const RowMap& row, PlayerEatFoodEntity& record);
template <>
void PlayerDAO<PlayerEatFoodEntity>::initParam();
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerEatFoodEntity>::updateValues(
    const PlayerEatFoodEntity& record);
template <>
const char* PlayerDAO<PlayerEatFoodEntity>::addRecordColumn();

extern template class SqliteDAOTmpl<PlayerEatFoodEntity>;
extern template class PlayerDAO<PlayerEatFoodEntity>;

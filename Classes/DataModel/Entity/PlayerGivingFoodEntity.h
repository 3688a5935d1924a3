#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/PlayerDAO.h"

// A food lying on the feeding field (table "player_giving_food").
struct PlayerGivingFoodEntity {
    std::int32_t id = 1;
    std::int32_t food_id = 0;
    float position_x = 0.0f;
    float position_y = 0.0f;

    // The record as one row of its table, one cell per column in column order.
    TypedRow convertToMap() const;
};

template <>
struct IsPlayerRecord<PlayerGivingFoodEntity> : std::true_type {};

template <>
void SqliteDAOTmpl<PlayerGivingFoodEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<PlayerGivingFoodEntity>::convertToEntity(const RowMap& row,
                                                            PlayerGivingFoodEntity& record);
template <>
void PlayerDAO<PlayerGivingFoodEntity>::initParam();
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerGivingFoodEntity>::updateValues(
    const PlayerGivingFoodEntity& record);
template <>
const char* PlayerDAO<PlayerGivingFoodEntity>::addRecordColumn();

extern template class SqliteDAOTmpl<PlayerGivingFoodEntity>;
extern template class PlayerDAO<PlayerGivingFoodEntity>;

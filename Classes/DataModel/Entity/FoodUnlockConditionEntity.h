/*
 * Declares the record and its two DAO specializations, which must be visible before other code
 * instantiates the DAO with this type.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "food_unlock_condition".
struct FoodUnlockConditionEntity {
    // Starts at 1, so a fresh record names row 1 rather than no row.
    std::int32_t id = 1;
    std::int32_t food_id = 0;
    std::int32_t target_food_id = 0;
    std::uint64_t eat_count = 0;
};

template <>
void SqliteDAOTmpl<FoodUnlockConditionEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<FoodUnlockConditionEntity>::convertToEntity(const RowMap& row,
                                                               FoodUnlockConditionEntity& record);

extern template class SqliteDAOTmpl<FoodUnlockConditionEntity>;

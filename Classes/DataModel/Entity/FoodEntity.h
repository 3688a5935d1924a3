/*
 * Declares the food row and its DAO specializations.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "food".
struct FoodEntity {
    std::int32_t id = 1;
    std::string food_image;
    // Text, not a number; plain string comparison would put "1.10" before "1.9".
    std::string ios_version;
    std::string android_version;
};

template <>
void SqliteDAOTmpl<FoodEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<FoodEntity>::convertToEntity(const RowMap& row, FoodEntity& record);

extern template class SqliteDAOTmpl<FoodEntity>;

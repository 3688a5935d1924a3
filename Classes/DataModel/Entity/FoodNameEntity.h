/*
 * Declares the row that holds a food's name, and the DAO specializations defined in the source
 * file beside it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "food_name".
struct FoodNameEntity {
    std::int32_t id = 1;
    std::string name;
};

template <>
void SqliteDAOTmpl<FoodNameEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<FoodNameEntity>::convertToEntity(const RowMap& row, FoodNameEntity& record);

extern template class SqliteDAOTmpl<FoodNameEntity>;

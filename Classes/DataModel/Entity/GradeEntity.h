/*
 * Declares the grade record and the DAO specializations that load it; the food slots are plain
 * numbered fields, not an array, so code that walks them must name each one.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "grade".
struct GradeEntity {
    std::int32_t id = 1;
    std::uint64_t upgrade_calory = 0;
    // An unfilled slot reads as food id 0 with a percentage of 0.0f.
    std::int32_t generate_food_id_1 = 0;
    std::int32_t generate_food_id_2 = 0;
    std::int32_t generate_food_id_3 = 0;
    std::int32_t generate_food_id_4 = 0;
    std::int32_t generate_food_id_5 = 0;
    float generate_food_percent_1 = 0.0f;
    float generate_food_percent_2 = 0.0f;
    float generate_food_percent_3 = 0.0f;
    float generate_food_percent_4 = 0.0f;
    float generate_food_percent_5 = 0.0f;
    std::string bg_image;
};

template <>
void SqliteDAOTmpl<GradeEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<GradeEntity>::convertToEntity(const RowMap& row, GradeEntity& record);

extern template class SqliteDAOTmpl<GradeEntity>;

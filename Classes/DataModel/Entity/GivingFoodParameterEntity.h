/*
 * Declares the feeding parameters as one flat record, with the DAO specializations that read it
 * from its table. Field types here decide which cell reader the conversion must use.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "giving_food_parameter".
struct GivingFoodParameterEntity {
    std::int32_t id = 1;
    // From here down each value starts at zero, so a record that has not passed through
    // convertToEntity holds zero intervals and limits, not the settings of the table.
    float food_generate_interval = 0.0f;
    std::int32_t food_count_max = 0;
    std::int32_t food_add_mog_count = 0;
    std::int32_t food_mog_max = 0;
    float seconds_to_get_food = 0.0f;
    float fever_interval = 0.0f;
    float fever_food_generate_interval = 0.0f;
    // Gold, silver and bronze keep the same order here as in the percentages.
    std::int32_t special_gold_id = 0;
    std::int32_t special_silver_id = 0;
    std::int32_t special_bronze_id = 0;
    float special_gold_percent = 0.0f;
    float special_silver_percent = 0.0f;
    float special_bronze_percent = 0.0f;
    float talk_interval = 0.0f;
    float giving_food_scene_video_interval = 0.0f;
    float giving_food_tossed_time = 0.0f;
    float giving_food_area_height = 0.0f;
    std::int32_t supermogtime_food_add_mog_count = 0;
    float supermogtime_effect_time_1 = 0.0f;
    float supermogtime_effect_time_2 = 0.0f;
};

template <>
void SqliteDAOTmpl<GivingFoodParameterEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<GivingFoodParameterEntity>::convertToEntity(const RowMap& row,
                                                               GivingFoodParameterEntity& record);

extern template class SqliteDAOTmpl<GivingFoodParameterEntity>;

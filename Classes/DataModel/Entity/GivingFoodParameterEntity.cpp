/*
 * Turns a row of feeding parameters into a typed record, one named cell at a time. The reader
 * called for each cell follows the type of the field: readInt for 32-bit integers, readFloat for
 * floats. A new parameter needs a field in the struct and a read here under the exact column name.
 */
#include "DataModel/Entity/GivingFoodParameterEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<GivingFoodParameterEntity>::setDBTableName() {
    dbTableName = "giving_food_parameter";
}

template <>
void SqliteDAOTmpl<GivingFoodParameterEntity>::convertToEntity(const RowMap& row,
                                                               GivingFoodParameterEntity& record) {
    CellText::readInt(row, "id", record.id);
    // Float fields keep fractions, so an interval of 0.5 stays 0.5; the counts and ids are whole
    // numbers.
    CellText::readFloat(row, "food_generate_interval", record.food_generate_interval);
    CellText::readInt(row, "food_count_max", record.food_count_max);
    CellText::readInt(row, "food_add_mog_count", record.food_add_mog_count);
    CellText::readInt(row, "food_mog_max", record.food_mog_max);
    CellText::readFloat(row, "seconds_to_get_food", record.seconds_to_get_food);
    CellText::readFloat(row, "fever_interval", record.fever_interval);
    CellText::readFloat(row, "fever_food_generate_interval", record.fever_food_generate_interval);
    // The three ids and the three percentages below are separate columns matched by name, so
    // special_gold_id goes with special_gold_percent.
    CellText::readInt(row, "special_gold_id", record.special_gold_id);
    CellText::readInt(row, "special_silver_id", record.special_silver_id);
    CellText::readInt(row, "special_bronze_id", record.special_bronze_id);
    CellText::readFloat(row, "special_gold_percent", record.special_gold_percent);
    CellText::readFloat(row, "special_silver_percent", record.special_silver_percent);
    CellText::readFloat(row, "special_bronze_percent", record.special_bronze_percent);
    CellText::readFloat(row, "talk_interval", record.talk_interval);
    CellText::readFloat(row, "giving_food_scene_video_interval", record.giving_food_scene_video_interval);
    CellText::readFloat(row, "giving_food_tossed_time", record.giving_food_tossed_time);
    CellText::readFloat(row, "giving_food_area_height", record.giving_food_area_height);
    CellText::readInt(row, "supermogtime_food_add_mog_count", record.supermogtime_food_add_mog_count);
    CellText::readFloat(row, "supermogtime_effect_time_1", record.supermogtime_effect_time_1);
    CellText::readFloat(row, "supermogtime_effect_time_2", record.supermogtime_effect_time_2);
}

// Emits the DAO members that have no specialization above; the header's extern declaration relies
// on this line for its definitions.
template class SqliteDAOTmpl<GivingFoodParameterEntity>;

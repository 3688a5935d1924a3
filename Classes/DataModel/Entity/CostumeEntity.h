/*
 * Declares the costume row with its bonuses, image names, prize numbers and version texts, and the
 * DAO specializations that load it. Display texts are kept apart, in CostumeNameEntity.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "costume".
// up_digest_calory_per: digest calorie bonus in percent, column "up_digest_calory_per".
struct CostumeEntity {
    std::int32_t id = 1;
    // Bonuses start at 0, so a record not filled from a row adds nothing.
    float up_giving_fever_time = 0.0f;
    float up_digest_fever_time = 0.0f;
    float up_food_gen_sec = 0.0f;
    float up_gold_mog_per = 0.0f;
    float up_silver_mog_per = 0.0f;
    float up_digest_calory_per = 0.0f;
    std::string costume_image;
    std::string costume_image_hat;
    std::string costume_image_glass;
    std::string costume_image_front_hair;
    std::string costume_image_back_hair;
    std::string costume_image_body;
    std::string costume_image_eye;
    std::int32_t prize_tutorial = 0;
    std::int32_t prize_init = 0;
    std::int32_t prize_stage = 0;
    std::int32_t prize_gacha = 0;
    std::int32_t prize_event = 0;
    // Held as text because a version is no decimal number: 1.10 would become 1.1.
    std::string ios_version;
    std::string android_version;
};

template <>
void SqliteDAOTmpl<CostumeEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<CostumeEntity>::convertToEntity(const RowMap& row, CostumeEntity& record);

extern template class SqliteDAOTmpl<CostumeEntity>;

/*
 * Gathers the game's settings from one row as plain numbers and declares the DAO functions that
 * load them. A fresh record has zeros in all fields but id, so it should be loaded before its
 * values are used.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "system".
struct SystemEntity {
    std::int32_t id = 1;
    float interval_from_last_play_1 = 0.0f;
    float interval_from_last_play_2 = 0.0f;
    // Both volumes start at 0, so they carry no usable default of their own before a row is read.
    float setting_bgm_volume = 0.0f;
    float setting_se_volume = 0.0f;
    std::int32_t show_push_permit_popup_grade = 0;
    std::int32_t show_push_review_popup_grade = 0;
    std::int32_t permit_server_time_diff = 0;
    std::int32_t max_daily_play_video_ad_count = 0;
    float interstitial_ad_interval = 0.0f;
    float interstitial_ad_launch_percent = 0.0f;
    float interstitial_ad_eat_percent = 0.0f;
    float interstitial_ad_move_percent = 0.0f;
    std::int32_t last_stage_grade = 0;
};

template <>
void SqliteDAOTmpl<SystemEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<SystemEntity>::convertToEntity(const RowMap& row, SystemEntity& record);

extern template class SqliteDAOTmpl<SystemEntity>;

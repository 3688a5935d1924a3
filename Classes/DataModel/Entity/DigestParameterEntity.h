/*
 * Declares the row of digest tuning values and the DAO specializations that load it. Apart from
 * the id, all fields start at zero until a row is converted.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "digest_parameter".
struct DigestParameterEntity {
    std::int32_t id = 1;
    // Zero is only the state before loading, not a usable default setting.
    float gravity = 0.0f;
    float physics_speed = 0.0f;
    float mog_distance_rate = 0.0f;
    std::int32_t limit_break_chain_count = 0;
    float chain_rate = 0.0f;
    float device_accel = 0.0f;
    float fever_interval = 0.0f;
    float fever_mog_generate_interval = 0.0f;
    std::int32_t mog_fever_video_mog_count = 0;
    float mog_fever_video_popup_percent = 0.0f;
    // A float, so the table may hold a fractional value, whereas mog_fever_video_mog_count above
    // is a whole number.
    float mog_digest_at_once_count = 0.0f;
    float mog_digest_time_under_limit = 0.0f;
    std::int32_t digest_chara_animation_chain = 0;
    float digest_fever_special_mog_percent = 0.0f;
    float digest_fever_special_silver_mog_percent = 0.0f;
    float digest_mog_limit_turbulent_x = 0.0f;
    float digest_mog_limit_turbulent_y = 0.0f;
};

template <>
void SqliteDAOTmpl<DigestParameterEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<DigestParameterEntity>::convertToEntity(const RowMap& row, DigestParameterEntity& record);

extern template class SqliteDAOTmpl<DigestParameterEntity>;

/*
 * Declares the player record, the one place where the game's saved progress and settings sit
 * together, along with its DAO specializations. The initial values below describe an empty object,
 * not a new player: those come from the column defaults in initParam.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/PlayerDAO.h"

// The player row (table "player", the one row with id 1).
struct PlayerEntity {
    // Already the key of the single player row, so it needs no assignment.
    std::int32_t id = 1;
    std::int32_t grade = 0;
    // 0 until loaded; the column default is 1, as it is for equipment_costume_id and enable_push.
    std::int32_t next_story_id = 0;
    std::int32_t equipment_costume_id = 0;
    std::int32_t next_add_food_time = 0;
    // The two totals are separate columns, and nothing in the mapping keeps one in step with the
    // other.
    std::uint64_t digest_calory = 0;
    std::uint64_t total_digest_calory = 0;
    std::int32_t first_played_at = 0;
    std::int32_t last_played_at = 0;
    std::int32_t last_played_giving_food_scene_at = 0;
    std::int32_t tutorial_phase = 0;
    std::int32_t available_video_count = 0;
    std::int32_t info_id_read_already = 0;
    std::int32_t super_mog_time_type = 0;
    std::int32_t super_mog_time_started_at = 0;
    std::int32_t last_ad_displayed_at = 0;
    std::int32_t give_count_after_interstital_displayed = 0;
    std::int32_t next_video_ad_will_displaye_at = 0;
    bool is_daily_shared = false;
    // Holds 0 before loading, against a column default of 80; the same goes for se_volume.
    std::int32_t bgm_volume = 0;
    std::int32_t se_volume = 0;
    std::int32_t enable_push = 0;
    std::int32_t already_download_masterdata = 0;
    bool enable_review_popup = false;
    std::int32_t review_popup_show_count = 0;
    std::int32_t review_popup_cancel_count = 0;
    // Empty before loading, while the column default is the text 0.0.0.
    std::string review_app_version;
    std::string old_app_ver;
    std::string app_ver;
    std::int32_t install_app_version = 0;
    std::int32_t parameter_version = 0;
    std::int32_t word_version = 0;
    std::int32_t story_version = 0;
    std::int32_t banner_version = 0;
};

template <>
struct IsPlayerRecord<PlayerEntity> : std::true_type {};

template <>
void SqliteDAOTmpl<PlayerEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<PlayerEntity>::convertToEntity(const RowMap& row, PlayerEntity& record);
template <>
void PlayerDAO<PlayerEntity>::initParam();
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerEntity>::updateValues(
    const PlayerEntity& record);
template <>
const char* PlayerDAO<PlayerEntity>::addRecordColumn();

extern template class SqliteDAOTmpl<PlayerEntity>;
extern template class PlayerDAO<PlayerEntity>;

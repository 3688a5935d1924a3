/*
 * Maps the single player row, which gathers progress, timers, settings, review state and version
 * numbers. initParam lists the columns and their defaults, convertToEntity reads a row into the
 * record, and updateValues converts the record back to text. The three lists are kept by hand and
 * matched by column name, so a new field has to be added to each of them as well as to the struct.
 * The record's own initial values are separate from the column defaults and differ for several
 * fields.
 */
#include "DataModel/Entity/PlayerEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/PlayerDAOImpl.h"
#include "Utils/QVUtils.h"

template <>
void SqliteDAOTmpl<PlayerEntity>::setDBTableName() {
    dbTableName = "player";
}

// Covers the same 34 columns that initParam lists. A column left out here would keep the value the
// record already had, and updateValues would then return that value instead of the one in the
// table.
template <>
void SqliteDAOTmpl<PlayerEntity>::convertToEntity(const RowMap& row, PlayerEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readInt(row, "grade", record.grade);
    CellText::readInt(row, "next_story_id", record.next_story_id);
    CellText::readInt(row, "equipment_costume_id", record.equipment_costume_id);
    CellText::readInt(row, "next_add_food_time", record.next_add_food_time);
    // The two calorie totals are unsigned 64-bit, unlike the other integer columns of this row.
    CellText::readUInt64(row, "digest_calory", record.digest_calory);
    CellText::readUInt64(row, "total_digest_calory", record.total_digest_calory);
    CellText::readInt(row, "first_played_at", record.first_played_at);
    CellText::readInt(row, "last_played_at", record.last_played_at);
    CellText::readInt(row, "last_played_giving_food_scene_at", record.last_played_giving_food_scene_at);
    CellText::readInt(row, "tutorial_phase", record.tutorial_phase);
    CellText::readInt(row, "available_video_count", record.available_video_count);
    CellText::readInt(row, "info_id_read_already", record.info_id_read_already);
    CellText::readInt(row, "super_mog_time_type", record.super_mog_time_type);
    CellText::readInt(row, "super_mog_time_started_at", record.super_mog_time_started_at);
    CellText::readInt(row, "last_ad_displayed_at", record.last_ad_displayed_at);
    // The spelling of this column, and of next_video_ad_will_displaye_at, is part of the schema.
    // It has to be the same string here, in initParam and in updateValues, so correcting it in one
    // place would break the match.
    CellText::readInt(row, "give_count_after_interstital_displayed",
                      record.give_count_after_interstital_displayed);
    CellText::readInt(row, "next_video_ad_will_displaye_at", record.next_video_ad_will_displaye_at);
    // Read as a flag into a bool; updateValues writes it back as "1" or "0".
    CellText::readFlag(row, "is_daily_shared", record.is_daily_shared);
    CellText::readInt(row, "bgm_volume", record.bgm_volume);
    CellText::readInt(row, "se_volume", record.se_volume);
    // A 32-bit integer despite its name, so a value other than 0 or 1 is not reduced to a flag on
    // the way back out through updateValues.
    CellText::readInt(row, "enable_push", record.enable_push);
    CellText::readInt(row, "already_download_masterdata", record.already_download_masterdata);
    CellText::readFlag(row, "enable_review_popup", record.enable_review_popup);
    CellText::readInt(row, "review_popup_show_count", record.review_popup_show_count);
    CellText::readInt(row, "review_popup_cancel_count", record.review_popup_cancel_count);
    // Three versions are kept as text, such as 0.0.0; install_app_version and the data versions
    // below are integers.
    CellText::readText(row, "review_app_version", record.review_app_version);
    CellText::readText(row, "old_app_ver", record.old_app_ver);
    CellText::readText(row, "app_ver", record.app_ver);
    CellText::readInt(row, "install_app_version", record.install_app_version);
    CellText::readInt(row, "parameter_version", record.parameter_version);
    CellText::readInt(row, "word_version", record.word_version);
    CellText::readInt(row, "story_version", record.story_version);
    CellText::readInt(row, "banner_version", record.banner_version);
}

template <>
void PlayerDAO<PlayerEntity>::initParam() {
    // Read once and shared by three columns, so first_played_at, last_played_giving_food_scene_at
    // and next_video_ad_will_displaye_at start with an identical time.
    const std::string now = std::to_string(QVUtils::TimeUtil::getNow());  // creation time
    setFieldInfo("id", kFieldPrimaryKey, "");
    setFieldInfo("grade", kFieldInteger, "0");
    // The story and the costume start at 1 in the table, while a default-constructed PlayerEntity
    // holds 0 for both.
    setFieldInfo("next_story_id", kFieldInteger, "1");
    setFieldInfo("equipment_costume_id", kFieldInteger, "1");
    setFieldInfo("next_add_food_time", kFieldInteger, "0");
    setFieldInfo("digest_calory", kFieldInteger, "0");
    setFieldInfo("total_digest_calory", kFieldInteger, "0");
    setFieldInfo("first_played_at", kFieldInteger, now);
    // Starts at 0, not at the current time, so a row that still has its defaults can be told apart
    // by this column even though first_played_at is already set.
    setFieldInfo("last_played_at", kFieldInteger, "0");
    setFieldInfo("last_played_giving_food_scene_at", kFieldInteger, now);
    setFieldInfo("tutorial_phase", kFieldInteger, "0");
    setFieldInfo("available_video_count", kFieldInteger, "0");
    setFieldInfo("info_id_read_already", kFieldInteger, "0");
    setFieldInfo("super_mog_time_type", kFieldInteger, "0");
    setFieldInfo("super_mog_time_started_at", kFieldInteger, "0");
    setFieldInfo("last_ad_displayed_at", kFieldInteger, "0");
    setFieldInfo("give_count_after_interstital_displayed", kFieldInteger, "0");
    // Starting at the current time means that this moment has already been reached when the row is
    // first used.
    setFieldInfo("next_video_ad_will_displaye_at", kFieldInteger, now);
    // Flags are stored in integer columns, with 0 for false.
    setFieldInfo("is_daily_shared", kFieldInteger, "0");
    // Both volumes default to 80 in the table but to 0 in the struct, so a record that was never
    // loaded is silent.
    setFieldInfo("bgm_volume", kFieldInteger, "80");
    setFieldInfo("se_volume", kFieldInteger, "80");
    setFieldInfo("enable_push", kFieldInteger, "1");
    setFieldInfo("already_download_masterdata", kFieldInteger, "0");
    setFieldInfo("enable_review_popup", kFieldInteger, "0");
    setFieldInfo("review_popup_show_count", kFieldInteger, "0");
    setFieldInfo("review_popup_cancel_count", kFieldInteger, "0");
    // The single quotes are part of the default, making it an SQL text literal. updateValues
    // passes the same kind of value without quotes.
    setFieldInfo("review_app_version", kFieldText, "'0.0.0'");
    setFieldInfo("old_app_ver", kFieldText, "'0.0.0'");
    setFieldInfo("app_ver", kFieldText, "'0.0.0'");
    setFieldInfo("install_app_version", kFieldInteger, "0");
    setFieldInfo("parameter_version", kFieldInteger, "0");
    setFieldInfo("word_version", kFieldInteger, "0");
    setFieldInfo("story_version", kFieldInteger, "0");
    setFieldInfo("banner_version", kFieldInteger, "0");
}

// Returns 33 pairs, the 34 columns less id, whether or not a value has changed. The record should
// therefore come from a loaded row: one built from scratch would carry bgm_volume 0 and
// next_story_id 0 in place of the table's 80 and 1.
template <>
std::vector<std::pair<std::string, std::string>> PlayerDAO<PlayerEntity>::updateValues(
    const PlayerEntity& record) {
    // Numbers become decimal text through std::to_string, bools become "1" or "0", and the version
    // strings are copied as they are.
    return {
        {"grade", std::to_string(record.grade)},
        {"next_story_id", std::to_string(record.next_story_id)},
        {"equipment_costume_id", std::to_string(record.equipment_costume_id)},
        {"next_add_food_time", std::to_string(record.next_add_food_time)},
        {"digest_calory", std::to_string(record.digest_calory)},
        {"total_digest_calory", std::to_string(record.total_digest_calory)},
        {"first_played_at", std::to_string(record.first_played_at)},
        {"last_played_at", std::to_string(record.last_played_at)},
        {"last_played_giving_food_scene_at", std::to_string(record.last_played_giving_food_scene_at)},
        {"tutorial_phase", std::to_string(record.tutorial_phase)},
        {"available_video_count", std::to_string(record.available_video_count)},
        {"info_id_read_already", std::to_string(record.info_id_read_already)},
        {"super_mog_time_type", std::to_string(record.super_mog_time_type)},
        {"super_mog_time_started_at", std::to_string(record.super_mog_time_started_at)},
        {"last_ad_displayed_at", std::to_string(record.last_ad_displayed_at)},
        {"give_count_after_interstital_displayed",
         std::to_string(record.give_count_after_interstital_displayed)},
        {"next_video_ad_will_displaye_at", std::to_string(record.next_video_ad_will_displaye_at)},
        {"is_daily_shared", std::string(record.is_daily_shared ? "1" : "0")},
        {"bgm_volume", std::to_string(record.bgm_volume)},
        {"se_volume", std::to_string(record.se_volume)},
        {"enable_push", std::to_string(record.enable_push)},
        {"already_download_masterdata", std::to_string(record.already_download_masterdata)},
        {"enable_review_popup", std::string(record.enable_review_popup ? "1" : "0")},
        {"review_popup_show_count", std::to_string(record.review_popup_show_count)},
        {"review_popup_cancel_count", std::to_string(record.review_popup_cancel_count)},
        {"review_app_version", record.review_app_version},
        {"old_app_ver", record.old_app_ver},
        {"app_ver", record.app_ver},
        {"install_app_version", std::to_string(record.install_app_version)},
        {"parameter_version", std::to_string(record.parameter_version)},
        {"word_version", std::to_string(record.word_version)},
        {"story_version", std::to_string(record.story_version)},
        {"banner_version", std::to_string(record.banner_version)},
    };
}

// Returns null where the tables with many rows return a column name, so code that uses the result
// must check it before treating it as a string.
template <>
const char* PlayerDAO<PlayerEntity>::addRecordColumn() {
    return nullptr;
}

// Both templates are instantiated, since the header declares both extern and other source files
// expect to find their members here.
template class SqliteDAOTmpl<PlayerEntity>;
template class PlayerDAO<PlayerEntity>;

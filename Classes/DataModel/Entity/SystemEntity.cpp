/*
 * Loads the "system" settings row into a SystemEntity, reading each cell as the type of its field.
 * The string passed to each read must match the column name exactly, because the compiler checks
 * only the field and a misspelt column still builds.
 */
#include "DataModel/Entity/SystemEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

template <>
void SqliteDAOTmpl<SystemEntity>::setDBTableName() {
    dbTableName = "system";
}

template <>
void SqliteDAOTmpl<SystemEntity>::convertToEntity(const RowMap& row, SystemEntity& record) {
    CellText::readInt(row, "id", record.id);
    CellText::readFloat(row, "interval_from_last_play_1", record.interval_from_last_play_1);
    CellText::readFloat(row, "interval_from_last_play_2", record.interval_from_last_play_2);
    CellText::readFloat(row, "setting_bgm_volume", record.setting_bgm_volume);
    CellText::readFloat(row, "setting_se_volume", record.setting_se_volume);
    CellText::readInt(row, "show_push_permit_popup_grade", record.show_push_permit_popup_grade);
    CellText::readInt(row, "show_push_review_popup_grade", record.show_push_review_popup_grade);
    CellText::readInt(row, "permit_server_time_diff", record.permit_server_time_diff);
    CellText::readInt(row, "max_daily_play_video_ad_count", record.max_daily_play_video_ad_count);
    CellText::readFloat(row, "interstitial_ad_interval", record.interstitial_ad_interval);
    // The percent values are stored as read, with no scaling or range check here, so code that
    // uses them must know the scale the table uses.
    CellText::readFloat(row, "interstitial_ad_launch_percent", record.interstitial_ad_launch_percent);
    CellText::readFloat(row, "interstitial_ad_eat_percent", record.interstitial_ad_eat_percent);
    CellText::readFloat(row, "interstitial_ad_move_percent", record.interstitial_ad_move_percent);
    CellText::readInt(row, "last_stage_grade", record.last_stage_grade);
}

// Instantiated here once; the header's extern template line makes other units link to this copy.
template class SqliteDAOTmpl<SystemEntity>;

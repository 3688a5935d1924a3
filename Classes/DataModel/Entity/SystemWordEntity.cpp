/*
 * Turns one "system_word" row into a SystemWordEntity: the id as an integer and 98 texts, each
 * read from the column with the same name as its field. setDBTableName tells the DAO which table
 * to use, and convertToEntity takes a row and fills the record; neither changes or combines texts.
 * Adding a text takes a column in the table, a field in the header and a read in convertToEntity.
 */
#include "DataModel/Entity/SystemWordEntity.h"

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/SqliteDAOTmplImpl.h"

// Defined here and only declared in the header, because a full specialisation counts as an
// ordinary function: a body in the header without inline would be defined again in each unit that
// includes it.
template <>
void SqliteDAOTmpl<SystemWordEntity>::setDBTableName() {
    dbTableName = "system_word";
}

// Copies the row field by field. Cells are found by column name, so the order of the calls has no
// effect on the result; it follows the order of the struct's fields, which makes a missing one
// easier to spot. The compiler checks the field but not the string, so a misspelt column name
// still builds, and two swapped names would put texts in each other's fields.
template <>
void SqliteDAOTmpl<SystemWordEntity>::convertToEntity(const RowMap& row, SystemWordEntity& record) {
    CellText::readInt(row, "id", record.id);
    // The two default share texts sit in separate columns and both are loaded; picking one is left
    // to the user of the record.
    CellText::readText(row, "share_default_normal", record.share_default_normal);
    CellText::readText(row, "share_default_vine", record.share_default_vine);
    // The three local push texts are separate numbered columns, not a list. A fourth would need
    // its own field and its own read, since nothing here loops over the numbers.
    CellText::readText(row, "local_push_text_1", record.local_push_text_1);
    CellText::readText(row, "local_push_text_2", record.local_push_text_2);
    CellText::readText(row, "local_push_text_3", record.local_push_text_3);
    CellText::readText(row, "daily_share_fever", record.daily_share_fever);
    CellText::readText(row, "new_stage_share_fever", record.new_stage_share_fever);
    CellText::readText(row, "launch_fever", record.launch_fever);
    // Both links are kept as text, and their form isn't checked here.
    CellText::readText(row, "tos_link", record.tos_link);
    CellText::readText(row, "license_link", record.license_link);
    CellText::readText(row, "fail_download_masterdata", record.fail_download_masterdata);
    CellText::readText(row, "review_popup_text", record.review_popup_text);
    CellText::readText(row, "review_popup_ok", record.review_popup_ok);
    CellText::readText(row, "review_popup_no", record.review_popup_no);
    CellText::readText(row, "review_popup_never", record.review_popup_never);
    // Both links are read whatever platform the game runs on, so the same row serves iOS and
    // Android and the choice comes later.
    CellText::readText(row, "review_link_ios", record.review_link_ios);
    CellText::readText(row, "review_link_android", record.review_link_android);
    CellText::readText(row, "probability_title", record.probability_title);
    CellText::readText(row, "probability_desc", record.probability_desc);
    CellText::readText(row, "push_permit_desc", record.push_permit_desc);
    CellText::readText(row, "push_permit_ok", record.push_permit_ok);
    CellText::readText(row, "push_permit_cancel", record.push_permit_cancel);
    CellText::readText(row, "grade_up_share_text", record.grade_up_share_text);
    CellText::readText(row, "grade_prefix_text", record.grade_prefix_text);
    // This alert has a title column and a text column; get_ranking_mog_alert_text, read further
    // down, has no title column of its own.
    CellText::readText(row, "get_special_mog_alert_title", record.get_special_mog_alert_title);
    CellText::readText(row, "get_special_mog_alert_text", record.get_special_mog_alert_text);
    CellText::readText(row, "video_viewing_button_word", record.video_viewing_button_word);
    CellText::readText(row, "close_button_word", record.close_button_word);
    CellText::readText(row, "video_viewing_text", record.video_viewing_text);
    CellText::readText(row, "video_viewing_special_text", record.video_viewing_special_text);
    CellText::readText(row, "error_word", record.error_word);
    CellText::readText(row, "video_viewing_failed_text", record.video_viewing_failed_text);
    CellText::readText(row, "giving_food_fever_chara_balloon_text",
                       record.giving_food_fever_chara_balloon_text);
    CellText::readText(row, "giving_food_special_mog_banner_text",
                       record.giving_food_special_mog_banner_text);
    CellText::readText(row, "digest_fever_btn_text", record.digest_fever_btn_text);
    CellText::readText(row, "digest_chain_unit", record.digest_chain_unit);
    // The special_costume_get texts are not read together: the title comes here, the description
    // and probability after the up_ texts. Search by prefix before adding another.
    CellText::readText(row, "special_costume_get_title", record.special_costume_get_title);
    CellText::readText(row, "up_giving_fever_time_text", record.up_giving_fever_time_text);
    CellText::readText(row, "up_digest_fever_time_text", record.up_digest_fever_time_text);
    CellText::readText(row, "up_food_gen_sec_text", record.up_food_gen_sec_text);
    CellText::readText(row, "up_gold_mog_per_text", record.up_gold_mog_per_text);
    CellText::readText(row, "up_silver_mog_per_text", record.up_silver_mog_per_text);
    CellText::readText(row, "up_digest_calory_per_text", record.up_digest_calory_per_text);
    CellText::readText(row, "special_costume_get_description", record.special_costume_get_description);
    CellText::readText(row, "special_costume_get_probability", record.special_costume_get_probability);
    CellText::readText(row, "digest_calory_gauge_text", record.digest_calory_gauge_text);
    CellText::readText(row, "digest_calory_unit", record.digest_calory_unit);
    // costume_get_popup_title, read further down, is a different column whose name lacks only the
    // new_ prefix, so mixing the two up would compile and load the wrong title.
    CellText::readText(row, "new_costume_get_popup_title", record.new_costume_get_popup_title);
    CellText::readText(row, "new_costume_get_popup_ability", record.new_costume_get_popup_ability);
    CellText::readText(row, "new_costume_get_popup_dressed", record.new_costume_get_popup_dressed);
    CellText::readText(row, "digest_fever_video_popup_rest", record.digest_fever_video_popup_rest);
    CellText::readText(row, "digest_fever_video_popup_description_up",
                       record.digest_fever_video_popup_description_up);
    // Stands beside the _down_left and _down_right columns read near the end; this text isn't
    // built from those two, nor are they cut from it.
    CellText::readText(row, "digest_fever_video_popup_description_down",
                       record.digest_fever_video_popup_description_down);
    CellText::readText(row, "digest_fever_video_popup_effect_time",
                       record.digest_fever_video_popup_effect_time);
    // Separate from close_button_word, so a change to one of these texts in the table leaves the
    // other as it was.
    CellText::readText(row, "video_viewing_special_close_btn_text",
                       record.video_viewing_special_close_btn_text);
    CellText::readText(row, "setting_popup_title", record.setting_popup_title);
    CellText::readText(row, "setting_popup_bgm_text", record.setting_popup_bgm_text);
    CellText::readText(row, "setting_popup_se_text", record.setting_popup_se_text);
    CellText::readText(row, "setting_popup_noti_text", record.setting_popup_noti_text);
    CellText::readText(row, "setting_popup_noti_on", record.setting_popup_noti_on);
    CellText::readText(row, "setting_popup_noti_off", record.setting_popup_noti_off);
    // The policy and license texts are separate columns from tos_link and license_link above, so
    // each has to be filled in the table on its own.
    CellText::readText(row, "setting_popup_policy_text", record.setting_popup_policy_text);
    CellText::readText(row, "setting_popup_license_text", record.setting_popup_license_text);
    CellText::readText(row, "setting_popup_data_migration_text", record.setting_popup_data_migration_text);
    CellText::readText(row, "share_popup_title", record.share_popup_title);
    CellText::readText(row, "share_popup_twitter", record.share_popup_twitter);
    CellText::readText(row, "share_popup_facebook", record.share_popup_facebook);
    CellText::readText(row, "share_popup_line", record.share_popup_line);
    CellText::readText(row, "share_popup_save_photo", record.share_popup_save_photo);
    CellText::readText(row, "new_stage_popup_title", record.new_stage_popup_title);
    CellText::readText(row, "new_stage_popup_description", record.new_stage_popup_description);
    CellText::readText(row, "new_stage_popup_share_btn_text", record.new_stage_popup_share_btn_text);
    CellText::readText(row, "closet_scene_return_btn_text", record.closet_scene_return_btn_text);
    CellText::readText(row, "closet_scene_gacha_tab_text", record.closet_scene_gacha_tab_text);
    CellText::readText(row, "closet_scene_costume_tab_text", record.closet_scene_costume_tab_text);
    CellText::readText(row, "super_mog_time_rest_time", record.super_mog_time_rest_time);
    CellText::readText(row, "tutorial_popup_next", record.tutorial_popup_next);
    CellText::readText(row, "digest_fever_video_popup_description_down_left",
                       record.digest_fever_video_popup_description_down_left);
    CellText::readText(row, "digest_fever_video_popup_description_down_right",
                       record.digest_fever_video_popup_description_down_right);
    CellText::readText(row, "closet_scene_gacha_impossible_text", record.closet_scene_gacha_impossible_text);
    CellText::readText(row, "costume_get_popup_title", record.costume_get_popup_title);
    CellText::readText(row, "costume_range", record.costume_range);
    CellText::readText(row, "costume_out_range", record.costume_out_range);
    CellText::readText(row, "rename_yes", record.rename_yes);
    CellText::readText(row, "rename_no", record.rename_no);
    CellText::readText(row, "costume_text", record.costume_text);
    CellText::readText(row, "costume_get", record.costume_get);
    CellText::readText(row, "costume_no_get", record.costume_no_get);
    CellText::readText(row, "giving_food_video_reward_text", record.giving_food_video_reward_text);
    CellText::readText(row, "terms_thanks_word", record.terms_thanks_word);
    CellText::readText(row, "terms_description", record.terms_description);
    CellText::readText(row, "terms_agree_btn_text", record.terms_agree_btn_text);
    CellText::readText(row, "get_ranking_mog_alert_text", record.get_ranking_mog_alert_text);
    CellText::readText(row, "ranking_header_title", record.ranking_header_title);
    CellText::readText(row, "ranking_header_hold", record.ranking_header_hold);
    CellText::readText(row, "ranking_header_result", record.ranking_header_result);
    CellText::readText(row, "data_migration_id_publish_text", record.data_migration_id_publish_text);
    CellText::readText(row, "data_migration_done_text", record.data_migration_done_text);
}

// Generates the DAO's remaining members for this type. The two functions above are full
// specialisations and stay as written; the header's extern template line tells other units to rely
// on this one definition.
template class SqliteDAOTmpl<SystemWordEntity>;

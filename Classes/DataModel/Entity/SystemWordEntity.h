/*
 * Holds the texts of one row, a string per column, and declares the DAO functions that load them.
 * The strings start empty and are filled together by convertToEntity, so code should use a loaded
 * record and not a fresh object. Field names match column names letter for letter, but renaming a
 * field here doesn't change the column it is read from, since that name is a string in the .cpp.
 */
#pragma once

#include <cstdint>
#include <string>

#include "DataModel/DAO/SqliteDAOTmpl.h"

// Row of the master table "system_word": the game's interface texts (the game uses id 1).
struct SystemWordEntity {
    // A default record already has the id the game uses but empty texts, so the id alone doesn't
    // show that a row was loaded.
    std::int32_t id = 1;
    std::string share_default_normal;
    std::string share_default_vine;
    // Numbered fields, not an array, so code that picks one by number has to map the number to a
    // field itself.
    std::string local_push_text_1;
    std::string local_push_text_2;
    std::string local_push_text_3;
    std::string daily_share_fever;
    std::string new_stage_share_fever;
    std::string launch_fever;
    std::string tos_link;
    std::string license_link;
    std::string fail_download_masterdata;
    std::string review_popup_text;
    std::string review_popup_ok;
    std::string review_popup_no;
    std::string review_popup_never;
    std::string review_link_ios;
    std::string review_link_android;
    std::string probability_title;
    std::string probability_desc;
    std::string push_permit_desc;
    std::string push_permit_ok;
    std::string push_permit_cancel;
    std::string grade_up_share_text;
    std::string grade_prefix_text;
    std::string get_special_mog_alert_title;
    std::string get_special_mog_alert_text;
    std::string video_viewing_button_word;
    std::string close_button_word;
    std::string video_viewing_text;
    std::string video_viewing_special_text;
    std::string error_word;
    std::string video_viewing_failed_text;
    std::string giving_food_fever_chara_balloon_text;
    std::string giving_food_special_mog_banner_text;
    std::string digest_fever_btn_text;
    std::string digest_chain_unit;
    std::string special_costume_get_title;
    std::string up_giving_fever_time_text;
    std::string up_digest_fever_time_text;
    std::string up_food_gen_sec_text;
    std::string up_gold_mog_per_text;
    std::string up_silver_mog_per_text;
    std::string up_digest_calory_per_text;
    std::string special_costume_get_description;
    std::string special_costume_get_probability;
    std::string digest_calory_gauge_text;
    std::string digest_calory_unit;
    std::string new_costume_get_popup_title;
    std::string new_costume_get_popup_ability;
    std::string new_costume_get_popup_dressed;
    std::string digest_fever_video_popup_rest;
    std::string digest_fever_video_popup_description_up;
    // Kept apart from the _down_left and _down_right fields below; setting those leaves this one
    // unchanged.
    std::string digest_fever_video_popup_description_down;
    std::string digest_fever_video_popup_effect_time;
    std::string video_viewing_special_close_btn_text;
    std::string setting_popup_title;
    std::string setting_popup_bgm_text;
    std::string setting_popup_se_text;
    std::string setting_popup_noti_text;
    std::string setting_popup_noti_on;
    std::string setting_popup_noti_off;
    std::string setting_popup_policy_text;
    std::string setting_popup_license_text;
    std::string setting_popup_data_migration_text;
    std::string share_popup_title;
    std::string share_popup_twitter;
    std::string share_popup_facebook;
    std::string share_popup_line;
    std::string share_popup_save_photo;
    std::string new_stage_popup_title;
    std::string new_stage_popup_description;
    std::string new_stage_popup_share_btn_text;
    std::string closet_scene_return_btn_text;
    std::string closet_scene_gacha_tab_text;
    std::string closet_scene_costume_tab_text;
    std::string super_mog_time_rest_time;
    std::string tutorial_popup_next;
    std::string digest_fever_video_popup_description_down_left;
    std::string digest_fever_video_popup_description_down_right;
    std::string closet_scene_gacha_impossible_text;
    // Differs from new_costume_get_popup_title above only by the prefix; both are strings, so the
    // compiler won't catch one used for the other.
    std::string costume_get_popup_title;
    std::string costume_range;
    std::string costume_out_range;
    std::string rename_yes;
    std::string rename_no;
    std::string costume_text;
    std::string costume_get;
    std::string costume_no_get;
    std::string giving_food_video_reward_text;
    std::string terms_thanks_word;
    std::string terms_description;
    std::string terms_agree_btn_text;
    std::string get_ranking_mog_alert_text;
    std::string ranking_header_title;
    std::string ranking_header_hold;
    std::string ranking_header_result;
    std::string data_migration_id_publish_text;
    // A field added to this struct stays empty until convertToEntity gets a read for it.
    std::string data_migration_done_text;
};

// Units that use this DAO have to see these declarations first: using a general version before its
// specialisation is declared is an error that compilers need not report.
template <>
void SqliteDAOTmpl<SystemWordEntity>::setDBTableName();
template <>
void SqliteDAOTmpl<SystemWordEntity>::convertToEntity(const RowMap& row, SystemWordEntity& record);

// Stops units that include this header from instantiating the DAO themselves, which leaves one
// copy, in the .cpp.
extern template class SqliteDAOTmpl<SystemWordEntity>;

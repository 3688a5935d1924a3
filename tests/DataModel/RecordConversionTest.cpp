/*
 * Checks how records turn into typed rows and how text cells turn back into records. convertToMap
 * is compared cell by cell, the CellText parsers and formatters are tried on single values, and
 * convertToEntity reads rows keyed by column name. For the master records, the mastercheck helpers
 * build a row whose cells differ by position, convert it, and look at the members through pointers
 * to members, so a column read into the wrong member is noticed. The closing test covers cells
 * that are absent or cannot be parsed.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/DAO/CellText.h"
#include "DataModel/Entity/AllEntities.h"
#include "DataModel/Entity/PlayerEatFoodEntity.h"
#include "DataModel/Entity/PlayerGivingFoodEntity.h"
#include "DataModel/Entity/PlayerRankingEntity.h"
#include "DataModel/Entity/RankingEatCount.h"

namespace {

// A typed row has no column names, so the order of its cells is part of what is checked. Floats
// are written with six decimals: 100.25f becomes "100.250000".
TEST(RecordConversion, TypedRowsOfTheListRecords) {
    EXPECT_EQ(PlayerGivingFoodEntity({3, 12, 100.25f, 480.0f}).convertToMap(),
              (TypedRow{{kColumnInteger, "3"},
                        {kColumnInteger, "12"},
                        {kColumnReal, "100.250000"},
                        {kColumnReal, "480.000000"}}));
    // 18446744073709551615 is the largest unsigned 64-bit value; passing through a signed type
    // would turn it into -1.
    EXPECT_EQ(PlayerEatFoodEntity({-2, 18446744073709551615ull}).convertToMap(),
              (TypedRow{{kColumnInteger, "-2"}, {kColumnInteger, "18446744073709551615"}}));
    PlayerRankingEntity ranking;
    ranking.id = 4;
    // The member holds the masked form, yet the row must carry the plain 7, so convertToMap has to
    // undo the mask.
    ranking.ranking_eat_count = RankingEatCount::masked(7);
    ranking.has_seen = true;
    ranking.rank = 12;
    // The fourth cell is has_awarded, which was not set here, so its "0" also shows that a new
    // record starts with false. The flags and the rank are typed as real but written without
    // decimals, unlike the positions above.
    EXPECT_EQ(ranking.convertToMap(), (TypedRow{{kColumnInteger, "4"},
                                                {kColumnInteger, "7"},
                                                {kColumnReal, "1"},
                                                {kColumnReal, "0"},
                                                {kColumnReal, "12"}}));
}

// value is compared only when ok is true; the 0 in the failing cases is a filler.
struct IntCase {
    const char* text;
    bool ok;
    std::int64_t value;
};

TEST(RecordConversion, NumberTextsParseFromTheirStartWithoutThrowing) {
    // Parsing skips leading spaces, takes a sign and stops at the first character that does not
    // fit, so "3.000000" gives 3 and "+7x" gives 7. At least one digit is needed, which is why "-"
    // fails. A number beyond the range still counts as parsed and is clamped to the nearest limit.
    const IntCase ints[] = {
        {"3.000000", true, 3},
        {"-12", true, -12},
        {"+7x", true, 7},
        {"  42", true, 42},
        {"", false, 0},
        {"abc", false, 0},
        {"-", false, 0},
        {"99999999999999999999", true, INT64_MAX},
        {"-99999999999999999999", true, INT64_MIN},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.text);
        // No case expects -1, so a parser that reports success without writing its result is
        // caught.
        std::int64_t v = -1;
        EXPECT_EQ(CellText::parseInt64(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    std::uint64_t u = 0;
    // 5000000000 is above 4294967295, so it would not survive a 32-bit step.
    EXPECT_TRUE(CellText::parseUInt64("5000000000", u));
    EXPECT_EQ(u, 5000000000ull);
    // The C library's strtoull accepts "-1" and wraps it to the largest value; this parser has to
    // refuse it.
    EXPECT_FALSE(CellText::parseUInt64("-1", u));
    double d = 0;
    EXPECT_TRUE(CellText::parseDouble("320.5abc", d));
    EXPECT_EQ(d, 320.5);
    EXPECT_TRUE(CellText::parseDouble("nan", d));
    EXPECT_TRUE(std::isnan(d));
    EXPECT_FALSE(CellText::parseDouble("x1", d));
    // Overflow counts as success here too, with infinity in the role that the limits play for
    // integers.
    EXPECT_TRUE(CellText::parseDouble("1e999", d));
    EXPECT_TRUE(std::isinf(d));
    // A failed parse and a real "0" look the same to a caller of this form; code that must tell
    // them apart needs parseInt64.
    EXPECT_EQ(CellText::toInt64OrZero("junk"), 0);
    EXPECT_EQ(CellText::fixed6(12.5), "12.500000");
    // streamForm keeps six significant digits and drops trailing zeros. 1200000 has seven digits
    // before the point, so it switches to an exponent, while 320.5 stays as it is.
    EXPECT_EQ(CellText::streamForm(1200000.0), "1.2e+06");
    EXPECT_EQ(CellText::streamForm(320.5), "320.5");
}

// The save binds places as numbers; they must be the numbers the six-decimal text gives.
TEST(RecordConversion, SixDecimalsIsTheTextFormsNumber) {
    // The reference result: print with six decimals, then parse that text. sixDecimals must reach
    // the same double.
    auto textForm = [](float v) { return CellText::toDoubleOrZero(CellText::fixed6(v)); };
    // Comparing the bytes tells -0.0 from 0.0, which == would call equal: -1e-7f prints as
    // "-0.000000" and must come back as -0.0. NaN is handled apart, because two NaNs may differ in
    // their bits and never compare equal.
    auto same = [](double a, double b) {
        return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
    };
    // The list aims at the edges of rounding and of range. 1.0f / 128.0f is exactly 0.0078125,
    // halfway between 0.007812 and 0.007813, so it shows which way a tie goes. 3.4e38f times a
    // million fits a double but no 64-bit integer, and 1e-40f is a subnormal float.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f / 128.0f,
                                 -1.0f / 128.0f,
                                 0.0000005f,
                                 1e-7f,
                                 -1e-7f,
                                 100.25f,
                                 639.999f,
                                 1136.0f * 1.5f,
                                 123456.789f,
                                 9.0e9f,
                                 1.0e12f,
                                 -3.4e38f,
                                 3.4e38f,
                                 1e-40f,
                                 0.1f,
                                 2.5e-6f,
                                 4.5e-6f,
                                 std::nextafter(0.5f, 1.0f),
                                 std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    // A fixed seed gives the same values on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-2000.0f, 2000.0f);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i) values.push_back(place(random));
    // Random bit patterns reach what the range above cannot: huge and tiny magnitudes, infinities,
    // NaNs and subnormals.
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t b = bits(random);
        float f;
        // Copying the bytes is the defined way to view an integer's bits as a float; a pointer
        // cast would break the aliasing rules.
        std::memcpy(&f, &b, sizeof f);
        values.push_back(f);
    }
    // every float of the form k / 2^n with an exact tie at six decimals
    for (int k = 1; k < 2000; k += 2) values.push_back(static_cast<float>(k) / 128.0f);
    // Counts every mismatch but prints only the first four, so that a broken conversion does not
    // flood the log with up to about 401,000 lines. The && raises the count only for values that
    // differ.
    int wrong = 0;
    for (float v : values)
        if (!same(CellText::sixDecimals(v), textForm(v)) && ++wrong < 5) ADD_FAILURE() << v;
    EXPECT_EQ(wrong, 0);
}

// One member per column, named as the column: every master record reads each of its columns
// into the member of that name (each column a value of its own, so a swap shows).
namespace mastercheck {

// Keeps the member's type T in the template, so that cellOf and holds can be chosen by it.
template <typename E, typename T>
struct Field {
    const char* name;
    T E::*member;
};

// Deduces the record and member types from the pointer, so the F macro needs nothing but the
// member's name.
template <typename E, typename T>
Field<E, T> field(const char* name, T E::*member) {
    return {name, member};
}

// The i-th column's cell and the member it must give.
inline std::string cellOf(std::int32_t*, int i) {
    // The pointer serves only to select the overload; checkRecord passes null and it is not read.
    // Since pointers to different types do not convert into each other, a member of a type without
    // an overload fails to compile instead of being tested as another type.
    return std::to_string(100 + i);
}
// Starts above the 32-bit range, so a value cut to 32 bits on the way does not match.
inline std::string cellOf(std::uint64_t*, int i) {
    return std::to_string(5000000000ull + i);
}
// Halves of small integers are exact in a float, so holds can compare with == and needs no
// tolerance.
inline std::string cellOf(float*, int i) {
    return std::to_string(i) + ".5";
}
inline std::string cellOf(std::string*, int i) {
    return "text " + std::to_string(i);
}
inline bool holds(std::int32_t v, int i) {
    return v == 100 + i;
}
inline bool holds(std::uint64_t v, int i) {
    return v == 5000000000ull + i;
}
inline bool holds(float v, int i) {
    return v == static_cast<float>(i) + 0.5f;
}
inline bool holds(const std::string& v, int i) {
    return v == "text " + std::to_string(i);
}

// The caller names E and the member types are deduced from the fields. The row is filled by column
// name, converted once, and then each member is compared with the value made for its position.
template <typename E, typename... T>
void checkRecord(const char* table, Field<E, T>... fields) {
    SCOPED_TRACE(table);
    // This DAO has had no initParam call, so the name must come from the record type itself.
    EXPECT_EQ(SqliteDAOTmpl<E>().getDBTableName(), table);
    RowMap row;
    // The comma fold below runs from left to right, so i is the field's position in the argument
    // list.
    int i = 0;
    ((row[fields.name] = cellOf(static_cast<T*>(nullptr), i++)), ...);
    E record;
    SqliteDAOTmpl<E>::convertToEntity(row, record);
    // Counting starts again from 0, so that holds expects the same numbers that cellOf wrote.
    i = 0;
    // The arguments, with the holds call among them, are evaluated before the body raises i, so
    // the check and its message refer to the same column.
    auto expectHeld = [&i](bool held, const char* name) {
        EXPECT_TRUE(held) << name << " (column " << i << ")";
        ++i;
    };
    (expectHeld(holds(record.*(fields.member), i), fields.name), ...);
}

}  // namespace mastercheck

TEST(RecordConversion, EveryMasterRecordReadsEachColumnIntoItsMember) {
    using mastercheck::checkRecord;
// #m turns the member's name into the column name, so the two must be spelled alike. R is looked
// up where F is used, which is why each block declares its own: in the first one F(id) becomes
// field("id", &ApplicationEntity::id).
#define F(m) mastercheck::field(#m, &R::m)
    {
        using R = ApplicationEntity;
        // The order of the list only decides the test values, since cells are found by name.
        // Nothing compares the list with the record's own columns, so a column added to a record
        // goes unchecked until it gets an F here.
        checkRecord<R>("application", F(id), F(app_name), F(scheme));
    }
    {
        using R = BannerImageEntity;
        checkRecord<R>("banner_image", F(id), F(image));
    }
    {
        using R = BannerInfoEntity;
        checkRecord<R>("banner_info", F(id), F(url), F(probability));
    }
    {
        using R = CharaTalkEatEntity;
        checkRecord<R>("chara_talk_eat", F(id), F(grade), F(word));
    }
    {
        using R = CharaTalkRandomEntity;
        checkRecord<R>("chara_talk_random", F(id), F(grade), F(word));
    }
    {
        using R = CostumeEntity;
        checkRecord<R>("costume", F(id), F(up_giving_fever_time), F(up_digest_fever_time), F(up_food_gen_sec),
                       F(up_gold_mog_per), F(up_silver_mog_per), F(up_digest_calory_per), F(costume_image),
                       F(costume_image_hat), F(costume_image_glass), F(costume_image_front_hair),
                       F(costume_image_back_hair), F(costume_image_body), F(costume_image_eye),
                       F(prize_tutorial), F(prize_init), F(prize_stage), F(prize_gacha), F(prize_event),
                       F(ios_version), F(android_version));
    }
    {
        using R = CostumeNameEntity;
        checkRecord<R>("costume_name", F(id), F(name), F(description), F(ability), F(unlock_condition));
    }
    {
        using R = DigestParameterEntity;
        checkRecord<R>("digest_parameter", F(id), F(gravity), F(physics_speed), F(mog_distance_rate),
                       F(limit_break_chain_count), F(chain_rate), F(device_accel), F(fever_interval),
                       F(fever_mog_generate_interval), F(mog_fever_video_mog_count),
                       F(mog_fever_video_popup_percent), F(mog_digest_at_once_count),
                       F(mog_digest_time_under_limit), F(digest_chara_animation_chain),
                       F(digest_fever_special_mog_percent), F(digest_fever_special_silver_mog_percent),
                       F(digest_mog_limit_turbulent_x), F(digest_mog_limit_turbulent_y));
    }
    {
        using R = FoodEntity;
        checkRecord<R>("food", F(id), F(food_image), F(ios_version), F(android_version));
    }
    {
        using R = FoodNameEntity;
        checkRecord<R>("food_name", F(id), F(name));
    }
    {
        using R = FoodUnlockConditionEntity;
        checkRecord<R>("food_unlock_condition", F(id), F(food_id), F(target_food_id), F(eat_count));
    }
    {
        using R = GachaEntity;
        // The four costume ids sit at positions 1 to 4 and so expect different values; exchanging
        // two of them fails.
        checkRecord<R>("gacha", F(id), F(costume_id_1), F(costume_id_2), F(costume_id_3), F(costume_id_4));
    }
    {
        using R = GivingFoodParameterEntity;
        checkRecord<R>(
            "giving_food_parameter", F(id), F(food_generate_interval), F(food_count_max),
            F(food_add_mog_count), F(food_mog_max), F(seconds_to_get_food), F(fever_interval),
            F(fever_food_generate_interval), F(special_gold_id), F(special_silver_id), F(special_bronze_id),
            F(special_gold_percent), F(special_silver_percent), F(special_bronze_percent), F(talk_interval),
            F(giving_food_scene_video_interval), F(giving_food_tossed_time), F(giving_food_area_height),
            F(supermogtime_food_add_mog_count), F(supermogtime_effect_time_1), F(supermogtime_effect_time_2));
    }
    {
        using R = GradeEntity;
        // The food ids take positions 2 to 6 and their percentages 7 to 11, so a mix-up within a
        // group or between the groups shows.
        checkRecord<R>("grade", F(id), F(upgrade_calory), F(generate_food_id_1), F(generate_food_id_2),
                       F(generate_food_id_3), F(generate_food_id_4), F(generate_food_id_5),
                       F(generate_food_percent_1), F(generate_food_percent_2), F(generate_food_percent_3),
                       F(generate_food_percent_4), F(generate_food_percent_5), F(bg_image));
    }
    {
        using R = MogEntity;
        checkRecord<R>("mog", F(id), F(base_calory), F(grade_rate), F(mog_image));
    }
    {
        using R = RankingEntity;
        checkRecord<R>("ranking", F(id), F(desc), F(start), F(end), F(guest), F(version));
    }
    {
        using R = RewardEntity;
        checkRecord<R>("reward", F(id), F(start), F(end), F(present), F(value));
    }
    {
        using R = SpeakerEntity;
        checkRecord<R>("speaker", F(id), F(speaker_name));
    }
    {
        using R = StageNameEntity;
        checkRecord<R>("stage_name", F(id), F(name));
    }
    {
        using R = StoryDetailEntity;
        checkRecord<R>("story_detail", F(id), F(grade), F(speaker), F(transition), F(scene_effect),
                       F(bg_image), F(chara_anime), F(zoom), F(word));
    }
    {
        using R = SystemEntity;
        checkRecord<R>("system", F(id), F(interval_from_last_play_1), F(interval_from_last_play_2),
                       F(setting_bgm_volume), F(setting_se_volume), F(show_push_permit_popup_grade),
                       F(show_push_review_popup_grade), F(permit_server_time_diff),
                       F(max_daily_play_video_ad_count), F(interstitial_ad_interval),
                       F(interstitial_ad_launch_percent), F(interstitial_ad_eat_percent),
                       F(interstitial_ad_move_percent), F(last_stage_grade));
    }
    {
        using R = SystemWordEntity;
        // Many of these names differ by one word or digit, so the position in the failure message
        // helps to find the member: local_push_text_1, for instance, is column 3.
        checkRecord<R>(
            "system_word", F(id), F(share_default_normal), F(share_default_vine), F(local_push_text_1),
            F(local_push_text_2), F(local_push_text_3), F(daily_share_fever), F(new_stage_share_fever),
            F(launch_fever), F(tos_link), F(license_link), F(fail_download_masterdata), F(review_popup_text),
            F(review_popup_ok), F(review_popup_no), F(review_popup_never), F(review_link_ios),
            F(review_link_android), F(probability_title), F(probability_desc), F(push_permit_desc),
            F(push_permit_ok), F(push_permit_cancel), F(grade_up_share_text), F(grade_prefix_text),
            F(get_special_mog_alert_title), F(get_special_mog_alert_text), F(video_viewing_button_word),
            F(close_button_word), F(video_viewing_text), F(video_viewing_special_text), F(error_word),
            F(video_viewing_failed_text), F(giving_food_fever_chara_balloon_text),
            F(giving_food_special_mog_banner_text), F(digest_fever_btn_text), F(digest_chain_unit),
            F(special_costume_get_title), F(up_giving_fever_time_text), F(up_digest_fever_time_text),
            F(up_food_gen_sec_text), F(up_gold_mog_per_text), F(up_silver_mog_per_text),
            F(up_digest_calory_per_text), F(special_costume_get_description),
            F(special_costume_get_probability), F(digest_calory_gauge_text), F(digest_calory_unit),
            F(new_costume_get_popup_title), F(new_costume_get_popup_ability),
            F(new_costume_get_popup_dressed), F(digest_fever_video_popup_rest),
            F(digest_fever_video_popup_description_up), F(digest_fever_video_popup_description_down),
            F(digest_fever_video_popup_effect_time), F(video_viewing_special_close_btn_text),
            F(setting_popup_title), F(setting_popup_bgm_text), F(setting_popup_se_text),
            F(setting_popup_noti_text), F(setting_popup_noti_on), F(setting_popup_noti_off),
            F(setting_popup_policy_text), F(setting_popup_license_text), F(setting_popup_data_migration_text),
            F(share_popup_title), F(share_popup_twitter), F(share_popup_facebook), F(share_popup_line),
            F(share_popup_save_photo), F(new_stage_popup_title), F(new_stage_popup_description),
            F(new_stage_popup_share_btn_text), F(closet_scene_return_btn_text),
            F(closet_scene_gacha_tab_text), F(closet_scene_costume_tab_text), F(super_mog_time_rest_time),
            F(tutorial_popup_next), F(digest_fever_video_popup_description_down_left),
            F(digest_fever_video_popup_description_down_right), F(closet_scene_gacha_impossible_text),
            F(costume_get_popup_title), F(costume_range), F(costume_out_range), F(rename_yes), F(rename_no),
            F(costume_text), F(costume_get), F(costume_no_get), F(giving_food_video_reward_text),
            F(terms_thanks_word), F(terms_description), F(terms_agree_btn_text),
            F(get_ranking_mog_alert_text), F(ranking_header_title), F(ranking_header_hold),
            F(ranking_header_result), F(data_migration_id_publish_text), F(data_migration_done_text));
    }
    {
        using R = TutorialEntity;
        checkRecord<R>("tutorial", F(id), F(word), F(image), F(close_flag));
    }
    {
        using R = VersionInfoEntity;
        checkRecord<R>("version_info", F(id), F(parameter_version), F(word_version), F(story_version),
                       F(banner_version), F(install_app_version), F(every_time_update));
    }
    {
        using R = VideoCountConditionEntity;
        checkRecord<R>("video_count_condition", F(id), F(count), F(start), F(end));
    }
#undef F
}

// A member keeps its earlier value when its cell is missing or has no readable number.
TEST(RecordConversion, ReadingARowKeepsMembersItCannotRead) {
    PlayerRankingEntity r;
    SqliteDAOTmpl<PlayerRankingEntity>::convertToEntity(
        {{"id", "x"}, {"ranking_eat_count", ""}, {"has_seen", "1"}, {"has_awarded", "2"}, {"rank", "5"}}, r);
    // "x" holds no number, so id keeps the 1 it was constructed with.
    EXPECT_EQ(r.id, 1);
    // The member is masked, so it is compared through plain rather than directly.
    EXPECT_EQ(RankingEatCount::plain(r.ranking_eat_count), 0);
    EXPECT_TRUE(r.has_seen);
    EXPECT_FALSE(r.has_awarded);  // only "1" is true here
    EXPECT_EQ(r.rank, 5);

    PlayerGivingFoodEntity g;
    // The row below has no position_x cell; a value set beforehand shows that the member is left
    // alone and not reset.
    g.position_x = 3.0f;
    SqliteDAOTmpl<PlayerGivingFoodEntity>::convertToEntity({{"id", "99999999999"}, {"food_id", "4.9"}}, g);
    // 99999999999 is above 2147483647 and is clamped to it, not wrapped.
    EXPECT_EQ(g.id, std::numeric_limits<std::int32_t>::max());
    // "4.9" is cut at the point, not rounded to 5.
    EXPECT_EQ(g.food_id, 4);
    EXPECT_EQ(g.position_x, 3.0f);
}

}  // namespace

// The sample master data as the stand-in serves it: every group unpacked, unscrambled and
// imported through the table-access layer into a fresh keyed database, then read back
// through the records.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <picojson.h>

#include <gorble/BuildSettings.h>

#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/AllEntities.h"
#include "MasterData.h"
#include "Scene/LogoScene.h"
#include "Utils/QVUtils.h"
#include "engine/base/Data.h"
#include "engine/render/Image.h"
#include "engine/zip/ZipFile.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;
using TextRows = std::vector<Texts>;

// Reads the file byte for byte, as the .bin seeds need. A file that cannot be opened gives an
// empty string, which the callers reject by asserting on the content's size.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Whole numbers get six decimals as well: 3 becomes 3.000000. The size passed to snprintf cuts a
// longer text off inside the buffer and still ends it.
std::string numberText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lf", v);
    return buf;
}

// One table's structure and rows as the import turns a document member into texts.
struct ParsedTable {
    // Two lists matched by position: entry 0 holds the column names, entry 1 their SQL types.
    TextRows structure;
    TextRows rows;
};

// The first two elements declare the columns, {"num": 2, "key_0": "id", "key_1": "name"} and then
// the types in the same form; the elements after them are rows. The first problem ends the parse
// with error set and out partly filled. An array of fewer than two elements passes here, so the
// caller checks the size of structure.
bool parseTable(const picojson::array& elements, ParsedTable& out, std::string& error) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].is<picojson::object>()) {
            error = "element " + std::to_string(i) + " is not an object";
            return false;
        }
        const auto& o = elements[i].get<picojson::object>();
        if (i < 2) {
            auto num = o.find("num");
            if (num == o.end() || !num->second.is<double>()) {
                error = "structure element without num";
                return false;
            }
            Texts texts;
            // num fixes how many keys are read, so 2 asks for key_0 and key_1; a missing one is an
            // error, while keys beyond num are ignored.
            for (int k = 0; k < static_cast<int>(num->second.get<double>()); ++k) {
                auto it = o.find("key_" + std::to_string(k));
                if (it == o.end() || !it->second.is<std::string>()) {
                    error = "structure element lacks key_" + std::to_string(k);
                    return false;
                }
                texts.push_back(it->second.get<std::string>());
            }
            out.structure.push_back(texts);
            continue;
        }
        Texts row;
        // The width comes from the name list, since rows need no num of their own; the index is
        // valid because elements 0 and 1 have been stored by now. A key missing from a row is an
        // error rather than an empty cell.
        for (std::size_t k = 0; k < out.structure[0].size(); ++k) {
            auto it = o.find("key_" + std::to_string(k));
            if (it == o.end()) {
                error = "row " + std::to_string(i) + " lacks key_" + std::to_string(k);
                return false;
            }
            // A number and a text both end as text; true, false, null and nested values are
            // refused.
            if (it->second.is<double>())
                row.push_back(numberText(it->second.get<double>()));
            else if (it->second.is<std::string>())
                row.push_back(it->second.get<std::string>());
            else {
                error =
                    "row " + std::to_string(i) + " key_" + std::to_string(k) + " is neither number nor text";
                return false;
            }
        }
        out.rows.push_back(row);
    }
    return true;
}

// Ties a table to the group it is served in, the source file of its record, its data access object
// and the fewest rows the tests accept. One entry in the list below takes a new table through the
// import, the column check and the row counts.
struct TableSpec {
    const char* group;
    const char* table;
    const char* entitySource;  // file under Classes/DataModel/Entity
    // A function, not an object, so that getInstance() runs when the set-up calls it, after the
    // database directory has been set.
    DatabaseProtocol* (*dao)();
    std::size_t minRows;
};

// Gives the differently typed DAOs one function type, so that they fit in a single array.
template <typename E>
DatabaseProtocol* daoOf() {
    return SqliteDAOTmpl<E>::getInstance();
}

const TableSpec kTables[] = {
    {"version", "version_info", "VersionInfoEntity.cpp", &daoOf<VersionInfoEntity>, 1},
    {"install_app", "application", "ApplicationEntity.cpp", &daoOf<ApplicationEntity>, 1},
    {"parameter", "grade", "GradeEntity.cpp", &daoOf<GradeEntity>, 7},
    {"parameter", "food", "FoodEntity.cpp", &daoOf<FoodEntity>, 20},
    {"parameter", "food_unlock_condition", "FoodUnlockConditionEntity.cpp", &daoOf<FoodUnlockConditionEntity>,
     1},
    {"parameter", "giving_food_parameter", "GivingFoodParameterEntity.cpp", &daoOf<GivingFoodParameterEntity>,
     1},
    {"parameter", "mog", "MogEntity.cpp", &daoOf<MogEntity>, 20},
    {"parameter", "digest_parameter", "DigestParameterEntity.cpp", &daoOf<DigestParameterEntity>, 1},
    {"parameter", "costume", "CostumeEntity.cpp", &daoOf<CostumeEntity>, 16},
    {"parameter", "gacha", "GachaEntity.cpp", &daoOf<GachaEntity>, 1},
    {"parameter", "system", "SystemEntity.cpp", &daoOf<SystemEntity>, 1},
    {"parameter", "ranking", "RankingEntity.cpp", &daoOf<RankingEntity>, 4},
    {"parameter", "reward", "RewardEntity.cpp", &daoOf<RewardEntity>, 16},
    {"parameter", "video_count_condition", "VideoCountConditionEntity.cpp", &daoOf<VideoCountConditionEntity>,
     1},
    {"word", "stage_name", "StageNameEntity.cpp", &daoOf<StageNameEntity>, 6},
    {"word", "food_name", "FoodNameEntity.cpp", &daoOf<FoodNameEntity>, 12},
    {"word", "costume_name", "CostumeNameEntity.cpp", &daoOf<CostumeNameEntity>, 8},
    {"word", "chara_talk_eat", "CharaTalkEatEntity.cpp", &daoOf<CharaTalkEatEntity>, 1},
    {"word", "chara_talk_random", "CharaTalkRandomEntity.cpp", &daoOf<CharaTalkRandomEntity>, 1},
    {"word", "system_word", "SystemWordEntity.cpp", &daoOf<SystemWordEntity>, 1},
    {"word", "tutorial", "TutorialEntity.cpp", &daoOf<TutorialEntity>, 9},
    {"story", "story_detail", "StoryDetailEntity.cpp", &daoOf<StoryDetailEntity>, 20},
    {"story", "speaker", "SpeakerEntity.cpp", &daoOf<SpeakerEntity>, 4},
    {"banner", "banner_image", "BannerImageEntity.cpp", &daoOf<BannerImageEntity>, 1},
    {"banner", "banner_info", "BannerInfoEntity.cpp", &daoOf<BannerInfoEntity>, 1},
};

// The document of a group exactly as a client gets it from the stand-in: first zip entry,
// every byte XORed with the build's scramble byte once more.
std::string servedDocument(const standin::MasterData& data, const std::string& group, std::string& error) {
    std::string zip = data.zipped(group, gorble::build::kFileScrambleByte);
    engine::Data archive(reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
    engine::Data entry;
    // An unreadable archive returns an empty document with the reason in error, and the set-up
    // stops on the empty text.
    if (!engine::ZipFile::readFirstEntry(archive, entry)) {
        error = "no readable first entry in " + group;
        return {};
    }
    std::string doc(reinterpret_cast<const char*>(entry.getBytes()), entry.getSize());
    // XOR with the same byte twice gives the original back, so this loop is the exact reverse of
    // the scrambling done when the group was served; the unsigned cast keeps bytes above 127 from
    // being sign-extended.
    for (auto& c : doc)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ gorble::build::kFileScrambleByte);
    return doc;
}

// Three bytes come from four characters, with room for three more. EVP_DecodeBlock counts the
// padding as decoded zero bytes, so one byte per trailing = is cut off: TWE= gives 3 bytes less 1,
// the two bytes of Ma. Text whose length is not a multiple of four, or that does not decode,
// returns an empty vector.
std::vector<unsigned char> fromBase64(const std::string& text) {
    std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0 || text.size() % 4) return {};
    std::size_t pad = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++pad;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

// The whole text has to match the format; leftovers or a mismatch return 0, which the tests take
// as no time. With tm_isdst at -1, mktime itself decides whether daylight saving applies on that
// date, and fields the format lacks, such as seconds, stay 0.
std::time_t localTime(const std::string& text, const char* format) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), format, &tm);
    if (!end || *end) return 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

class SampleDataTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the tests share one import. The directory is set before a DAO is
    // touched, and a failed ASSERT leaves the function at once with the remaining tables not
    // imported.
    static void SetUpTestSuite() {
        tempDir_ = new testsupport::TempDir("gorble-sampledata");
        ASSERT_TRUE(tempDir_->ok());
        dir_ = tempDir_->path();
        DatabaseFile::setDirectory(dir_);
        // Taken once and handed to the data as well, so the dates in the data and the comparisons
        // in the tests refer to the same moment, even if the suite runs across midnight.
        now_ = std::time(nullptr);
        data_ = new standin::MasterData(SAMPLE_DATA_DIR, now_);
        ASSERT_TRUE(data_->load()) << data_->error();
        for (const auto& spec : kTables) {
            std::string error;
            std::string doc = servedDocument(*data_, spec.group, error);
            ASSERT_FALSE(doc.empty()) << error;
            picojson::value v;
            std::string perr = picojson::parse(v, doc);
            ASSERT_TRUE(perr.empty()) << spec.group << ": " << perr;
            ASSERT_TRUE(v.is<picojson::object>());
            const auto& top = v.get<picojson::object>();
            auto member = top.find(spec.table);
            ASSERT_NE(member, top.end()) << spec.group << " lacks table " << spec.table;
            ASSERT_TRUE(member->second.is<picojson::array>());
            ParsedTable parsed;
            ASSERT_TRUE(parseTable(member->second.get<picojson::array>(), parsed, error))
                << spec.table << ": " << error;
            ASSERT_EQ(parsed.structure.size(), 2u) << spec.table;
            parsed_[spec.table] = parsed;
            DatabaseProtocol* dao = spec.dao();
            // The DAO learns table name and columns first, since the three calls after it work on
            // them; the drop comes before the create so that the table starts out empty.
            dao->initParam(spec.table, parsed.structure);
            EXPECT_EQ(dao->dropTable(), 0) << spec.table;
            EXPECT_EQ(dao->createTable(), 0) << spec.table;
            EXPECT_EQ(dao->insertParseData(parsed.rows), 0) << spec.table;
        }
    }
    static void TearDownTestSuite() {
        DatabaseFile::setDirectory("");
        delete tempDir_;
        tempDir_ = nullptr;
        delete data_;
        data_ = nullptr;
    }

    // The rows come in the order the DAO returns them. The grade, story and event tests check ids
    // against positions, so a change of order shows up there.
    template <typename E>
    static std::vector<E> all() {
        std::vector<E> list;
        SqliteDAOTmpl<E>::getInstance()->getAllEntityDataList(list);
        return list;
    }
    // The id is set to -1 before the lookup, and the tests read a remaining -1 as no such row; the
    // other fields start out zero or empty.
    template <typename E>
    static E byId(int id) {
        E record{};
        record.id = -1;
        SqliteDAOTmpl<E>::getInstance()->getEntityDataById(id, record);
        return record;
    }

    // The suite owns this object and data_: both are created in its set-up, then deleted and
    // cleared in its tear-down.
    static testsupport::TempDir* tempDir_;
    static std::string dir_;
    static std::time_t now_;
    static standin::MasterData* data_;
    static std::map<std::string, ParsedTable> parsed_;
};

testsupport::TempDir* SampleDataTest::tempDir_ = nullptr;
std::string SampleDataTest::dir_;
std::time_t SampleDataTest::now_ = 0;
standin::MasterData* SampleDataTest::data_ = nullptr;
std::map<std::string, ParsedTable> SampleDataTest::parsed_;

// Columns declared by the data must be exactly the ones the record reads.
TEST_F(SampleDataTest, EveryTableDeclaresExactlyTheColumnsItsRecordReads) {
    // Picks the column out of a reading call in the record's source: CellText::readX(row, "grade")
    // yields grade. A column read some other way would be missed and then show up as declared but
    // not read.
    static const std::regex read(R"re(CellText::read\w+\(row,\s*"(\w+)")re");
    static const std::set<std::string> kTypes = {"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL",
                                                 "REAL NOT NULL", "TEXT NOT NULL"};
    for (const auto& spec : kTables) {
        SCOPED_TRACE(spec.table);
        std::string source = readText(fs::path(ENTITY_SRC_DIR) / spec.entitySource);
        ASSERT_FALSE(source.empty());
        std::set<std::string> readColumns;
        for (auto it = std::sregex_iterator(source.begin(), source.end(), read); it != std::sregex_iterator();
             ++it)
            readColumns.insert((*it)[1]);
        const auto& parsed = parsed_.at(spec.table);
        std::set<std::string> declared(parsed.structure[0].begin(), parsed.structure[0].end());
        EXPECT_EQ(declared.size(), parsed.structure[0].size()) << "a column is declared twice";
        // Set equality fails both ways: on a column the data declares and the record ignores, and
        // on one the record reads and the data lacks.
        EXPECT_EQ(declared, readColumns);
        EXPECT_EQ(parsed.structure[0].front(), "id");
        EXPECT_EQ(parsed.structure[1].front(), "INTEGER PRIMARY KEY NOT NULL");
        for (const auto& type : parsed.structure[1]) EXPECT_TRUE(kTypes.count(type)) << type;
        EXPECT_GE(parsed.rows.size(), spec.minRows);

        // the stored table holds every row, ids unique
        sqlite3* db = nullptr;
        // A connection of its own, opened with the key, so the count comes from the database file
        // and not through the DAO that wrote it.
        ASSERT_EQ(DatabaseFile::openKeyed(DatabaseFile::defaultPath(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        std::string sql = std::string("SELECT COUNT(*), COUNT(DISTINCT id) FROM ") + spec.table;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(static_cast<std::size_t>(sqlite3_column_int(stmt, 0)), parsed.rows.size());
        EXPECT_EQ(sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1));
        // Finalize comes before close: sqlite3_close refuses a connection that still has a
        // statement.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
}

TEST_F(SampleDataTest, VersionAndApplicationRows) {
    auto v = byId<VersionInfoEntity>(1);
    ASSERT_EQ(v.id, 1);
    for (int version :
         {v.parameter_version, v.word_version, v.story_version, v.banner_version, v.install_app_version})
        EXPECT_GE(version, 1) << "a fresh player (versions 0) must download every group";
    EXPECT_EQ(v.every_time_update, 0);
    auto app = byId<ApplicationEntity>(1);
    EXPECT_EQ(app.id, 1);
    EXPECT_FALSE(app.app_name.empty());
}

// Grades, their foods and mogs, unlock conditions: one grade row per grade from the prologue
// (0) to the last stage, read by position; every food a band draws exists and the first food
// of a grade is always free (the draw repeats on a locked food); the bands differ per grade,
// every band is used, and one band holds a food that needs a newer app.
TEST_F(SampleDataTest, GradesDrawExistingFoodsAndTheFirstIsAlwaysUnlocked) {
    auto grades = all<GradeEntity>();
    auto system = byId<SystemEntity>(1);
    // Grade 0 counts too, hence the plus one: a last stage of 6 needs seven rows.
    ASSERT_EQ(static_cast<int>(grades.size()), system.last_stage_grade + 1);
    auto giving = byId<GivingFoodParameterEntity>(1);
    // The set merges equal ids, so a size of 3 means three different special foods; further down
    // the bands are checked not to draw one of them.
    std::set<int> special = {giving.special_gold_id, giving.special_silver_id, giving.special_bronze_id};
    EXPECT_EQ(special.size(), 3u);
    auto unlocks = all<FoodUnlockConditionEntity>();
    std::set<int> locked;
    for (const auto& u : unlocks) {
        locked.insert(u.food_id);
        EXPECT_NE(byId<FoodEntity>(u.target_food_id).id, -1) << "unlock target " << u.target_food_id;
        EXPECT_GT(u.eat_count, 0u);
    }
    // From 0 the gauge has to rise strictly from row to row, so the first grade already needs a
    // target above zero.
    std::uint64_t lastUpgrade = 0;
    std::set<std::vector<float>> bandSets;
    bool bandUsed[5] = {};
    bool newerFood = false;
    for (std::size_t i = 0; i < grades.size(); ++i) {
        const auto& g = grades[i];
        SCOPED_TRACE("grade " + std::to_string(g.id));
        EXPECT_EQ(g.id, static_cast<int>(i)) << "the gauges read the g-th row counting from 0";
        EXPECT_GT(g.upgrade_calory, lastUpgrade);
        lastUpgrade = g.upgrade_calory;
        EXPECT_EQ(locked.count(g.generate_food_id_1), 0u);
        const std::vector<float> percents = {g.generate_food_percent_1, g.generate_food_percent_2,
                                             g.generate_food_percent_3, g.generate_food_percent_4,
                                             g.generate_food_percent_5};
        bandSets.insert(percents);
        // The percentages may add up to less than 100: with 50, 30 and 10, a draw of 95 lies above
        // the last band and gives the first food. A sum over 100 would leave part of the last
        // bands out of reach.
        float sum = 0;
        for (int k = 0; k < 5; ++k) {
            EXPECT_GE(percents[k], 0.f);
            sum += percents[k];
            bandUsed[k] = bandUsed[k] || percents[k] > 0.f;
        }
        EXPECT_LE(sum, 100.f) << "r above the last band falls back to the first food";
        EXPECT_NE(byId<FoodEntity>(g.generate_food_id_1).id, -1);
        for (int id : {g.generate_food_id_1, g.generate_food_id_2, g.generate_food_id_3, g.generate_food_id_4,
                       g.generate_food_id_5}) {
            if (id == 0) continue;  // an empty band gives the first food
            auto food = byId<FoodEntity>(id);
            EXPECT_NE(food.id, -1) << id;
            EXPECT_EQ(special.count(id), 0u);
            newerFood =
                newerFood || !QVUtils::MasterUtil::isUnlockTargetAppVer(food.android_version, "1.0.0");
        }
        EXPECT_FALSE(g.bg_image.empty());
    }
    EXPECT_EQ(bandSets.size(), grades.size()) << "two grades share their bands";
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(bandUsed[k]) << "band " << k + 1 << " is never used";
    EXPECT_TRUE(newerFood) << "no band food needs a newer app";
    // The value is above 4294967295, so a cut to 32 bits on the way through the import would leave
    // 705032704.
    EXPECT_EQ(grades.back().upgrade_calory, 5000000000ull) << "a 64-bit gauge survives the import";
    for (const auto& food : all<FoodEntity>()) {
        auto mog = byId<MogEntity>(food.id);
        EXPECT_EQ(mog.id, food.id) << "food and mog ids are one space";
        EXPECT_GT(mog.base_calory, 0u);
        EXPECT_GT(mog.grade_rate, 0.f);
        EXPECT_FALSE(byId<FoodNameEntity>(food.id).name.empty());
    }
    for (int id : special) EXPECT_NE(byId<MogEntity>(id).id, -1);
}

// Every grade from the prologue to the last stage can be played through: a gauge to fill, an
// episode that ends the grade, a stage name and a stage-clear costume for the grade it leads to.
TEST_F(SampleDataTest, EveryGradeCanBePlayedThrough) {
    auto system = byId<SystemEntity>(1);
    auto grades = all<GradeEntity>();
    std::set<int> episodes;
    for (const auto& l : all<StoryDetailEntity>()) episodes.insert(l.grade);
    // A prize_stage of 0 means the costume is not tied to a stage, so it stays out of the set.
    std::set<int> stageCostumes;
    for (const auto& c : all<CostumeEntity>())
        if (c.prize_stage) stageCostumes.insert(c.prize_stage);
    for (int g = 0; g <= system.last_stage_grade; ++g) {
        SCOPED_TRACE("grade " + std::to_string(g));
        ASSERT_LT(static_cast<std::size_t>(g), grades.size());
        EXPECT_GT(grades[static_cast<std::size_t>(g)].upgrade_calory, 0u);
        EXPECT_TRUE(episodes.count(g)) << "no episode ends this grade";
        // The requirements start at different grades: the prologue needs neither name nor costume,
        // stage 1 needs a name, and a costume is asked for from stage 2 on.
        if (g >= 1) {
            EXPECT_FALSE(byId<StageNameEntity>(g).name.empty());
        }
        if (g >= 2) {
            EXPECT_TRUE(stageCostumes.count(g)) << "no costume for reaching this stage";
        }
    }
    EXPECT_EQ(byId<StageNameEntity>(0).id, -1) << "the prologue has no stage name";
}

TEST_F(SampleDataTest, ParametersMakeAPlayableField) {
    auto giving = byId<GivingFoodParameterEntity>(1);
    ASSERT_EQ(giving.id, 1);
    EXPECT_GT(giving.food_generate_interval, 0.f);
    EXPECT_GT(giving.seconds_to_get_food, 0.f);
    EXPECT_GT(giving.food_add_mog_count, 0);
    // ten tutorial foods must fit below the bowl's limit, also in the booster's time
    EXPECT_GE(giving.food_count_max, 10);
    // Together with the cap of 60 below, this allows at most 5 orbs per food: 10 times 5 is 50 and
    // still below the limit. The booster may fill the bowl exactly, so its count can reach 6, and
    // it has to exceed the normal one.
    EXPECT_GT(giving.food_mog_max, 10 * giving.food_add_mog_count);
    EXPECT_GE(giving.food_mog_max, 10 * giving.supermogtime_food_add_mog_count);
    EXPECT_LE(giving.food_mog_max, 60) << "sixty is the most orbs the bowl holds";
    EXPECT_GT(giving.supermogtime_food_add_mog_count, giving.food_add_mog_count);
    EXPECT_GT(giving.fever_interval, 0.f);
    EXPECT_GT(giving.giving_food_area_height, 0.f);
    auto digest = byId<DigestParameterEntity>(1);
    ASSERT_EQ(digest.id, 1);
    EXPECT_GT(digest.gravity, 0.f);
    EXPECT_GT(digest.physics_speed, 0.f);
    EXPECT_GT(digest.mog_distance_rate, 0.f);
    EXPECT_GT(digest.limit_break_chain_count, 2);
    EXPECT_GT(digest.chain_rate, 0.f);
    EXPECT_GT(digest.fever_interval, 0.f);
    EXPECT_GT(digest.mog_digest_at_once_count, digest.mog_digest_time_under_limit);
    auto system = byId<SystemEntity>(1);
    EXPECT_GT(system.permit_server_time_diff, 0);
    EXPECT_LT(system.permit_server_time_diff, 100000)
        << "a failed time service must count as a clock difference";
    EXPECT_GT(system.max_daily_play_video_ad_count, 0);
    EXPECT_GT(system.interstitial_ad_interval, 0.f);
}

// Costumes: six distinct bonus members; new players, the tutorial, each stage after the
// first, the gacha and the events all have costumes; gacha row names gacha costumes.
TEST_F(SampleDataTest, CostumesCoverEveryWayOfWinningOne) {
    auto costumes = all<CostumeEntity>();
    int init = 0, tutorial = 0, gacha = 0, event = 0;
    std::set<int> stages;
    bool sixDistinct = false;
    for (const auto& c : costumes) {
        // A bool adds as 0 or 1. A non-zero flag of whatever value counts for the first three, but
        // the event column counts at exactly 1, the value the reward test asks of an event
        // costume.
        init += c.prize_init != 0;
        tutorial += c.prize_tutorial != 0;
        gacha += c.prize_gacha != 0;
        event += c.prize_event == 1;
        if (c.prize_stage) stages.insert(c.prize_stage);
        // Six different bonuses in one costume make a mixed-up column visible, since a swapped
        // pair would change the values read. A bonus of 0 is a value like the others, so at most
        // one of the six may be 0.
        std::set<float> bonus = {c.up_giving_fever_time, c.up_digest_fever_time, c.up_food_gen_sec,
                                 c.up_gold_mog_per,      c.up_silver_mog_per,    c.up_digest_calory_per};
        sixDistinct = sixDistinct || bonus.size() == 6;
        EXPECT_FALSE(c.costume_image.empty());
        auto name = byId<CostumeNameEntity>(c.id);
        EXPECT_FALSE(name.name.empty()) << c.id;
        EXPECT_FALSE(name.ability.empty()) << c.id;
    }
    EXPECT_GE(init, 1);
    EXPECT_GE(tutorial, 1);
    EXPECT_GE(gacha, 2);
    EXPECT_GE(event, 1);
    auto system = byId<SystemEntity>(1);
    for (int g = 2; g <= system.last_stage_grade; ++g) EXPECT_TRUE(stages.count(g)) << "stage " << g;
    EXPECT_TRUE(sixDistinct) << "no costume tells the six bonus columns apart";
    bool calorieBonus = false;
    for (const auto& c : costumes) calorieBonus = calorieBonus || c.up_digest_calory_per > 0.f;
    EXPECT_TRUE(calorieBonus);
    // Four ids from gacha row 1. A costume that does not exist comes back with zeroed fields and
    // fails the same check.
    auto row = byId<GachaEntity>(1);
    for (int id : {row.costume_id_1, row.costume_id_2, row.costume_id_3, row.costume_id_4})
        EXPECT_NE(byId<CostumeEntity>(id).prize_gacha, 0) << id;
}

// Goes through the imported texts rather than the record, so a column added later is checked
// without being named here, and a failure prints its column name.
TEST_F(SampleDataTest, SystemWordsAreAllFilled) {
    const auto& parsed = parsed_.at("system_word");
    ASSERT_EQ(parsed.rows.size(), 1u);
    for (std::size_t i = 0; i < parsed.rows[0].size(); ++i)
        EXPECT_FALSE(parsed.rows[0][i].empty()) << parsed.structure[0][i];
    auto w = byId<SystemWordEntity>(1);
    EXPECT_EQ(w.fail_download_masterdata, "データの読み込みに失敗しました\nアプリを再起動してください");
    EXPECT_NE(w.get_special_mog_alert_text.find("{item}"), std::string::npos);
    EXPECT_NE(w.get_ranking_mog_alert_text.find("{item}"), std::string::npos);
    // rfind from position 0 can match at the start alone, so this is a starts-with test.
    EXPECT_EQ(w.tos_link.rfind("https://", 0), 0u);
    EXPECT_FALSE(w.data_migration_done_text.empty());
}

// The tutorial reaches phase 10 only when exactly the pages 1, 2, 3, 6, 7 and 9 close.
TEST_F(SampleDataTest, TutorialPagesCloseWhereTheStepsNeedIt) {
    // Comparing whole sets catches a page that fails to close as well as one that closes without
    // need.
    std::set<int> closing;
    for (const auto& t : all<TutorialEntity>()) {
        if (t.close_flag) closing.insert(t.id);
        EXPECT_FALSE(t.word.empty());
        EXPECT_FALSE(t.image.empty());
    }
    EXPECT_EQ(closing, (std::set<int>{1, 2, 3, 6, 7, 9}));
    // the page that teaches chains names the chain minimum
    const std::string minimum =
        std::to_string(byId<DigestParameterEntity>(1).limit_break_chain_count) + "つ以上";
    // With a minimum of 3 the page has to contain 3つ以上, so the parameter cannot change without the
    // text.
    EXPECT_NE(byId<TutorialEntity>(3).word.find(minimum), std::string::npos) << byId<TutorialEntity>(3).word;
}

// Story lines are numbered 1.. in table order; the prologue (grade 0) comes first, then one
// episode per grade in ascending order, each opening on a picture. Between them the lines use
// both cuts and an unknown one, every scene effect and character animation (and unknown ones),
// and a speaker outside the three coloured ones.
TEST_F(SampleDataTest, StoryHasAPrologueAndAnEpisodePerGrade) {
    auto lines = all<StoryDetailEntity>();
    auto system = byId<SystemEntity>(1);
    ASSERT_FALSE(lines.empty());
    std::map<int, int> perGrade;
    std::set<std::string> cuts, effects, animations;
    bool otherSpeaker = false;
    // -1 lies below the prologue's grade 0, so the first line counts as the start of an episode.
    int lastGrade = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        EXPECT_EQ(l.id, static_cast<int>(i) + 1);
        EXPECT_GE(l.grade, lastGrade) << "episodes out of order at line " << l.id;
        if (l.grade != lastGrade) {
            EXPECT_FALSE(l.bg_image.empty()) << "episode of grade " << l.grade << " has no picture";
        }
        lastGrade = l.grade;
        ++perGrade[l.grade];
        EXPECT_FALSE(l.word.empty());
        cuts.insert(l.transition);
        effects.insert(l.scene_effect);
        animations.insert(l.chara_anime);
        otherSpeaker = otherSpeaker || l.speaker < 1 || l.speaker > 3;
        EXPECT_NE(byId<SpeakerEntity>(l.speaker).id, -1) << "speaker " << l.speaker;
    }
    // The [] inserts 0 for a grade without lines, so the check fails instead of the lookup.
    for (int g = 0; g <= system.last_stage_grade; ++g) EXPECT_GT(perGrade[g], 0) << "grade " << g;
    EXPECT_EQ(lines.front().grade, 0);
    EXPECT_TRUE(otherSpeaker);
    const std::set<std::string> knownCuts = {"", "white", "black"};
    for (const auto& cut : knownCuts) EXPECT_TRUE(cuts.count(cut)) << "cut \"" << cut << "\"";
    // With the known cuts found above, a larger set means at least one value outside the list; the
    // effects and animations are checked by the same count.
    EXPECT_GT(cuts.size(), knownCuts.size()) << "no line with an unknown cut";
    const std::set<std::string> knownEffects = {"", "show", "hide"};
    for (const auto& effect : knownEffects)
        EXPECT_TRUE(effects.count(effect)) << "effect \"" << effect << "\"";
    EXPECT_GT(effects.size(), knownEffects.size()) << "no line with an unknown scene effect";
    const std::set<std::string> knownAnimations = {"",           "normal",   "emo_joy", "emo_anger",
                                                   "emo_sorrow", "emo_pout", "eat"};
    for (const auto& name : knownAnimations)
        EXPECT_TRUE(animations.count(name)) << "animation \"" << name << "\"";
    EXPECT_GT(animations.size(), knownAnimations.size()) << "no line with an unknown animation";
}

// Over the stand-in's days the events give every kind: today one runs and one is in its
// result period, one is upcoming, one needs a newer app, one has no guest, and some days have
// none. Each event's rewards give a costume to the top, then gold, silver and another kind,
// and leave ranks past the last range without a reward.
TEST_F(SampleDataTest, RankingEventsCoverEveryKindOverTheDays) {
    const char* kFormat = "%Y-%m-%d %H:%M:%S";
    auto events = all<RankingEntity>();
    ASSERT_GE(events.size(), 4u);
    // One event's dates as seconds, so the day-by-day search below need not parse them again;
    // everyVersion tells whether app version 1.0.0 may take part.
    struct Term {
        std::time_t start, end, result;
        bool everyVersion;
    };
    std::vector<Term> terms;
    int running = 0, finished = 0, upcoming = 0, newer = 0, noGuest = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        SCOPED_TRACE(e.rankingName);
        EXPECT_EQ(e.id, static_cast<int>(i) + 1);
        Term t{localTime(e.start, kFormat), localTime(e.end, kFormat), localTime(e.resultEnd, kFormat),
               QVUtils::MasterUtil::isUnlockTargetAppVer(e.version, "1.0.0")};
        // Checked before the comparisons, because localTime returns 0 for text it cannot read and
        // 0 would pass as a date long past.
        ASSERT_NE(t.start, 0) << e.start;
        ASSERT_NE(t.end, 0) << e.end;
        ASSERT_NE(t.result, 0) << e.resultEnd;
        EXPECT_LT(t.start, t.end);
        EXPECT_LT(t.end, t.result);
        terms.push_back(t);
        // The three periods do not overlap: now_ equal to the end still counts as running, and
        // results begin just after it. An event for a newer app is left out of them and counted in
        // newer instead, whatever its dates.
        running += t.start <= now_ && now_ <= t.end && t.everyVersion;
        finished += t.end < now_ && now_ <= t.result && t.everyVersion;
        upcoming += now_ < t.start && t.everyVersion;
        newer += !t.everyVersion;
        noGuest += e.guest.empty();
        auto food = byId<FoodEntity>(e.foodId);
        EXPECT_NE(food.id, -1);
        EXPECT_FALSE(e.lobiId.empty());
        std::set<std::string> kinds;
        // Starting at 0 makes the first range begin at rank 1, and each next one directly after
        // the last: 1 to 1, 2 to 10, 11 to 100. The rewards are taken in table order, so the data
        // has to list them by rank.
        int lastEnd = 0;
        for (const auto& r : all<RewardEntity>()) {
            if (r.rankingId != e.id) continue;
            EXPECT_LE(r.start, r.end);
            EXPECT_EQ(r.start, lastEnd + 1) << "a gap between the rank ranges";
            lastEnd = r.end;
            kinds.insert(r.present);
            // The event costume goes to the first range alone, and the costume it names has to be
            // marked as an event prize.
            if (r.present == "costume") {
                EXPECT_EQ(r.start, 1);
                EXPECT_EQ(byId<CostumeEntity>(r.value).prize_event, 1);
            }
        }
        EXPECT_TRUE(kinds.count("costume") && kinds.count("gold") && kinds.count("silver"));
        EXPECT_GE(kinds.size(), 4u) << "no reward of another kind";
        EXPECT_LT(lastEnd, 1000) << "a rank the board can reach must be outside every range";
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_GE(upcoming, 1);
    EXPECT_GE(newer, 1);
    EXPECT_GE(noGuest, 1);
    // a day in the next month on which no event runs or shows results
    bool quietDay = false;
    // Steps of 86400 seconds from now_, so each day is looked at at the time of day of the run.
    // From start to result covers the result period too, and events for newer apps count here as
    // well. The loop ends at the first free day.
    for (int d = 1; d <= 40 && !quietDay; ++d) {
        const std::time_t noon = now_ + d * 86400;
        bool any = false;
        for (const auto& t : terms) any = any || (t.start <= noon && noon <= t.result);
        quietDay = !any;
    }
    EXPECT_TRUE(quietDay);
    // one daily video allowance campaign runs today
    int videoTerms = 0;
    for (const auto& v : all<VideoCountConditionEntity>())
        if (localTime(v.start, kFormat) <= now_ && now_ <= localTime(v.end, kFormat)) ++videoTerms;
    EXPECT_EQ(videoTerms, 1);
}

TEST_F(SampleDataTest, BannersCarryDecodablePictures) {
    auto infos = all<BannerInfoEntity>();
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.front().id, 1) << "the weighted draw falls back to banner 1";
    for (const auto& info : infos) {
        EXPECT_GT(info.probability, 0);
        EXPECT_EQ(info.url.rfind("https://", 0), 0u);
        // Picture and link are two tables joined by id, so a banner without its picture row comes
        // back with id -1 and stops the test.
        auto image = byId<BannerImageEntity>(info.id);
        ASSERT_EQ(image.id, info.id);
        auto bytes = fromBase64(image.image);
        ASSERT_FALSE(bytes.empty()) << "banner " << info.id;
        EXPECT_TRUE(engine::Image::create()->initWithImageData(bytes)) << "banner " << info.id;
    }
}

// The start-up screen's own import takes every group as served and stores the same rows.
TEST_F(SampleDataTest, TheStartUpImportTakesEveryServedGroup) {
    // The position in this list is cast to kMasterType, so the names have to stand in the order of
    // that enum.
    const char* groups[] = {"version", "install_app", "parameter", "word", "story", "banner"};
    for (int g = 0; g < 6; ++g) {
        SCOPED_TRACE(groups[g]);
        std::string zip = data_->zipped(groups[g], gorble::build::kFileScrambleByte);
        EXPECT_EQ(MasterDataImport::importBody(zip.data(), zip.size(), static_cast<kMasterType>(g)),
                  MasterImportResult::Imported);
    }
    for (const auto& spec : kTables) {
        sqlite3* db = nullptr;
        ASSERT_EQ(DatabaseFile::openKeyed(DatabaseFile::defaultPath(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        std::string sql = std::string("SELECT COUNT(*) FROM ") + spec.table;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << spec.table;
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        // The suite's set-up has filled these tables once already, so an equal count also shows
        // that this import replaces rows instead of adding to them.
        EXPECT_EQ(static_cast<std::size_t>(sqlite3_column_int(stmt, 0)), parsed_.at(spec.table).rows.size())
            << spec.table;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    auto grade = byId<GradeEntity>(6);
    EXPECT_EQ(grade.upgrade_calory, 5000000000ull);
}

// Every picture and scene file the data names is in the package sources, and decodes.
TEST_F(SampleDataTest, EveryNamedAssetExists) {
    std::vector<std::string> names;
    // The folder is put in front of the bare file names of the data; a guest is taken as the path
    // it already is.
    for (const auto& f : all<FoodEntity>()) names.push_back("food/" + f.food_image);
    for (const auto& m : all<MogEntity>()) names.push_back("tum/" + m.mog_image);
    for (const auto& g : all<GradeEntity>()) names.push_back("background/giving_food/" + g.bg_image);
    for (const auto& l : all<StoryDetailEntity>())
        if (!l.bg_image.empty()) names.push_back("background/giving_food/" + l.bg_image);
    for (const auto& t : all<TutorialEntity>()) names.push_back("tutorial/" + t.image);
    for (const auto& e : all<RankingEntity>()) {
        names.push_back("material/food/" + e.titleImage);
        if (!e.guest.empty()) names.push_back(e.guest);
    }
    // Pointers to the six parts avoid copying the texts; an empty part is one the costume does not
    // have and names no file.
    for (const auto& c : all<CostumeEntity>())
        for (const auto* part : {&c.costume_image_hat, &c.costume_image_glass, &c.costume_image_front_hair,
                                 &c.costume_image_back_hair, &c.costume_image_body, &c.costume_image_eye})
            if (!part->empty()) names.push_back("costume/" + c.costume_image + "/" + *part);
    // Without this, empty tables would give an empty list and the loop would pass with nothing
    // checked.
    ASSERT_GT(names.size(), 50u);
    for (const auto& name : names) {
        fs::path path = fs::path(ASSETS_SRC_DIR) / name;
        ASSERT_TRUE(fs::is_regular_file(path)) << name;
        if (path.extension() == ".png")
            EXPECT_TRUE(engine::Image::create()->initWithFile(path.string())) << name;
        else
            EXPECT_EQ(path.extension(), ".csb") << name;
    }
}

// The catalogue names the own app (build setting) and runs several campaigns for it today,
// with distinct end times, one of them without a button; others are dropped by the filter.
TEST_F(SampleDataTest, CatalogueHasTheOwnAppAndSeveralRunningCampaigns) {
    picojson::value v;
    ASSERT_TRUE(picojson::parse(v, data_->document("spanlet")).empty());
    const auto& apps = v.get("apps");
    ASSERT_TRUE(apps.is<picojson::array>());
    bool own = false;
    for (const auto& app : apps.get<picojson::array>()) {
        if (app.get("_id").to_str() != gorble::build::kSpanletAppId) continue;
        own = true;
        EXPECT_TRUE(app.get("skipFirst").is<std::string>());
        EXPECT_TRUE(app.get("skipInterval").is<std::string>());
        EXPECT_TRUE(app.get("package").is<std::string>());
    }
    EXPECT_TRUE(own);
    std::set<std::time_t> ends;
    int running = 0, dropped = 0, withoutButton = 0;
    for (const auto& c : v.get("campaigns").get<picojson::array>()) {
        bool dispatched = false;
        for (const auto& a : c.get("dispatchApps").get<picojson::array>())
            dispatched = dispatched || a.to_str() == gorble::build::kSpanletAppId;
        bool android = false;
        for (const auto& p : c.get("platforms").get<picojson::array>())
            android = android || p.get<double>() == 2;
        std::time_t start = localTime(c.get("startDate").to_str(), "%Y-%m-%d %H:%M");
        std::time_t end = localTime(c.get("endDate").to_str(), "%Y-%m-%d %H:%M");
        ASSERT_NE(start, 0);
        ASSERT_NE(end, 0);
        // Five conditions at once; failing one puts the campaign among the dropped. Both end
        // points belong to the running time.
        if (dispatched && android && c.get("setting").to_str() == "1" && start <= now_ && now_ <= end) {
            ++running;
            ends.insert(end);
            withoutButton += !c.contains("buttonText");
        } else {
            ++dropped;
        }
    }
    EXPECT_GE(running, 3);
    // The set merges equal end times, so three campaigns with two ends alike would give 2 against
    // 3.
    EXPECT_EQ(ends.size(), static_cast<std::size_t>(running)) << "two running campaigns end together";
    EXPECT_EQ(withoutButton, 1);
    EXPECT_GE(dropped, 3);
}

// The committed seeds of the master-data fuzz targets are the sample documents as served:
// the group byte, then a document the parser takes (the document target) or the zipped file
// the import takes (the import target).
TEST_F(SampleDataTest, FuzzSeedsAreTheServedDocuments) {
    const fs::path corpus = fs::path(SAMPLE_DATA_DIR) / ".." / "fuzz" / "corpus";
    const char* groups[] = {"version", "install_app", "parameter", "word", "story", "banner"};
    // g serves three times: as the index into groups, as the first byte of both seed files and as
    // the master type, so the list has to follow the enum and be at least kMasterTypeCount long.
    for (int g = 0; g < kMasterTypeCount; ++g) {
        SCOPED_TRACE(groups[g]);
        const std::string document =
            readText(corpus / "fuzz_master_document" / (std::string(groups[g]) + ".bin"));
        // Requires the group byte and at least one byte behind it; a missing file reads as empty
        // and stops here, before data() + 1 is used.
        ASSERT_GT(document.size(), 1u);
        EXPECT_EQ(document[0], static_cast<char>(g));
        ParseCenter parsed(static_cast<kMasterType>(g));
        EXPECT_TRUE(parsed.dataParse(document.data() + 1, static_cast<int>(document.size() - 1)))
            << parsed.getError();
        EXPECT_EQ(parsed.getTableMap().size() * 2, parsed.getResultMap().size());
        const std::string file = readText(corpus / "fuzz_master_import" / (std::string(groups[g]) + ".bin"));
        ASSERT_GT(file.size(), 1u);
        EXPECT_EQ(file[0], static_cast<char>(g));
        EXPECT_EQ(MasterDataImport::importBody(file.data() + 1, file.size() - 1, static_cast<kMasterType>(g)),
                  MasterImportResult::Imported);
    }
}

// A decoded placeholder picture and what a screenshot would read off it.
struct Picture {
    engine::Image image;
    bool load(const fs::path& path) { return image.initWithFile(path.string()); }
    // Four bytes per pixel, rows one after another: in a picture 80 wide, (3, 2) starts at 4 * (2
    // * 80 + 3) = 652. There is no range check, so a picture has to be loaded and the point inside
    // it.
    const unsigned char* at(int x, int y) const {
        return image.getData() + 4 * (static_cast<std::size_t>(y) * image.getWidth() + x);
    }
    // Packs the bytes as 0xRRGGBB, the way colours are written in the tests, so 40, A0, FF becomes
    // 0x40A0FF; the alpha byte is left out.
    std::uint32_t rgb(int x, int y) const {
        const unsigned char* p = at(x, y);
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
    // the label: near-black text pixels in the middle band of the picture
    bool hasLabel() const {
        // Counts opaque pixels with all three channels below 40, over the middle half of the
        // height: rows 10 to 29 of 40. Ten are asked for, so a few dark pixels do not pass as a
        // label.
        int dark = 0;
        for (int y = image.getHeight() / 4; y < image.getHeight() * 3 / 4; ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                const unsigned char* p = at(x, y);
                dark += p[3] == 255 && p[0] < 40 && p[1] < 40 && p[2] < 40;
            }
        return dark >= 10;
    }
    // the fill just inside the top edge of the shape, clear of the label
    std::uint32_t fill() const { return rgb(image.getWidth() / 2, image.getHeight() / 6); }
    // A circle or diamond leaves the corner transparent, while a rectangle filling the picture
    // does not.
    bool cornerClear() const { return at(0, 0)[3] == 0; }
};

// Placeholders show what they stand for: each food and its mog one colour of their own with
// the id drawn on it, the special foods in their metal, costume parts in shapes of their own.
TEST_F(SampleDataTest, PlaceholdersShowWhatTheyStandFor) {
    const fs::path assets(ASSETS_SRC_DIR);
    // Colour to the food that showed it first. emplace refuses a second food of the same colour,
    // and the message then looks up the first one.
    std::map<std::uint32_t, int> colours;
    for (const auto& food : all<FoodEntity>()) {
        SCOPED_TRACE("food " + std::to_string(food.id));
        Picture f, m;
        ASSERT_TRUE(f.load(assets / "food" / food.food_image));
        ASSERT_TRUE(m.load(assets / "tum" / byId<MogEntity>(food.id).mog_image));
        EXPECT_TRUE(f.hasLabel());
        EXPECT_TRUE(m.hasLabel());
        EXPECT_TRUE(f.cornerClear()) << "a food is a shape, not a tile";
        EXPECT_EQ(m.fill(), f.fill()) << "a mog has its food's colour";
        EXPECT_TRUE(colours.emplace(f.fill(), food.id).second) << "same colour as food " << colours[f.fill()];
    }
    // Keeps the value of the last costume that has the part; a part no costume has is missing from
    // the map, and at() below then throws and fails the test.
    std::map<std::string, bool> cornerByPart;
    for (const auto& c : all<CostumeEntity>())
        for (const auto& [part, file] : std::map<std::string, std::string>{{"hat", c.costume_image_hat},
                                                                           {"body", c.costume_image_body},
                                                                           {"eye", c.costume_image_eye}}) {
            if (file.empty()) continue;
            Picture p;
            ASSERT_TRUE(p.load(assets / "costume" / c.costume_image / file)) << file;
            EXPECT_TRUE(p.hasLabel()) << c.costume_image << "/" << file;
            cornerByPart[part] = p.cornerClear();
        }
    EXPECT_TRUE(cornerByPart.at("hat"));
    EXPECT_FALSE(cornerByPart.at("body")) << "hat and body share a shape";
    for (const auto& g : all<GradeEntity>()) {
        Picture p;
        ASSERT_TRUE(p.load(assets / "background" / "giving_food" / g.bg_image));
        EXPECT_TRUE(p.hasLabel()) << g.bg_image;
    }
}

// The documented way for other screens: a list file drawn by the placeholder tool; a bad
// line is refused with its line number and draws nothing.
TEST_F(SampleDataTest, PlaceholderListFilesDrawTheirPictures) {
    const fs::path tool = fs::path(SAMPLE_DATA_DIR) / ".." / "tools" / "sampledata" / "placeholder.py";
    const fs::path dir = fs::path(dir_) / "list";
    fs::create_directories(dir);
    const fs::path list = dir / "good.list";
    // The temporary stream closes at the end of the statement, so the list is complete on disk
    // before the tool reads it.
    std::ofstream(list) << "# a comment\n"
                        << (dir / "a.png").string() << " 40 30 circle auto A|1\n"
                        << (dir / "b.png").string() << " 64 64 rect FF0000 BUTTON\n";
    // list paths stay below assets-src/: absolute ones are refused
    std::string cmd = "python3 '" + tool.string() + "' --list '" + list.string() + "' >/dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "a.png"));

    Picture one;
    cmd = "python3 '" + tool.string() + "' '" + (dir / "one.png").string() +
          "' 80 40 'OK 1' --shape diamond --colour 40A0FF >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(one.load(dir / "one.png"));
    EXPECT_EQ(one.image.getWidth(), 80);
    EXPECT_EQ(one.image.getHeight(), 40);
    EXPECT_TRUE(one.hasLabel());
    EXPECT_TRUE(one.cornerClear());
    // In 80 by 40 pixels fill() reads (40, 6), a point inside the top of the diamond and above the
    // band where the label is looked for.
    EXPECT_EQ(one.fill(), 0x40A0FFu);

    // The four lines fail for different reasons: no colour and label, an unknown shape, a path
    // leading out of the folder, and a width that is not a number.
    for (const char* bad : {"x.png 10 10 circle\n", "x.png 10 10 blob auto X\n",
                            "../x.png 10 10 rect auto X\n", "x.png ten 10 rect auto X\n"}) {
        std::ofstream(dir / "bad.list") << "# first\n" << bad;
        cmd = "python3 '" + tool.string() + "' --list '" + (dir / "bad.list").string() + "' 2>&1";
        std::string out;
        // If the pipe cannot be opened, out stays empty and the search for the line number below
        // fails the test.
        if (FILE* pipe = popen(cmd.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, pipe)) out += buf;
            EXPECT_NE(pclose(pipe), 0) << bad;
        }
        EXPECT_NE(out.find("bad.list:2"), std::string::npos) << bad << out;
    }
}

}  // namespace

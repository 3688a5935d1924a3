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
#include "engine/base/Data.h"
#include "engine/render/Image.h"
#include "engine/zip/ZipFile.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;
using TextRows = std::vector<Texts>;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string numberText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lf", v);
    return buf;
}

// One table's structure and rows as the import turns a document member into texts.
struct ParsedTable {
    TextRows structure;
    TextRows rows;
};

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
        for (std::size_t k = 0; k < out.structure[0].size(); ++k) {
            auto it = o.find("key_" + std::to_string(k));
            if (it == o.end()) {
                error = "row " + std::to_string(i) + " lacks key_" + std::to_string(k);
                return false;
            }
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

struct TableSpec {
    const char* group;
    const char* table;
    const char* entitySource;  // file under Classes/DataModel/Entity
    DatabaseProtocol* (*dao)();
    std::size_t minRows;
};

template <typename E>
DatabaseProtocol* daoOf() {
    return SqliteDAOTmpl<E>::getInstance();
}

const TableSpec kTables[] = {
    {"version", "version_info", "VersionInfoEntity.cpp", &daoOf<VersionInfoEntity>, 1},
    {"install_app", "application", "ApplicationEntity.cpp", &daoOf<ApplicationEntity>, 1},
    {"parameter", "grade", "GradeEntity.cpp", &daoOf<GradeEntity>, 6},
    {"parameter", "food", "FoodEntity.cpp", &daoOf<FoodEntity>, 12},
    {"parameter", "food_unlock_condition", "FoodUnlockConditionEntity.cpp", &daoOf<FoodUnlockConditionEntity>,
     1},
    {"parameter", "giving_food_parameter", "GivingFoodParameterEntity.cpp", &daoOf<GivingFoodParameterEntity>,
     1},
    {"parameter", "mog", "MogEntity.cpp", &daoOf<MogEntity>, 12},
    {"parameter", "digest_parameter", "DigestParameterEntity.cpp", &daoOf<DigestParameterEntity>, 1},
    {"parameter", "costume", "CostumeEntity.cpp", &daoOf<CostumeEntity>, 8},
    {"parameter", "gacha", "GachaEntity.cpp", &daoOf<GachaEntity>, 1},
    {"parameter", "system", "SystemEntity.cpp", &daoOf<SystemEntity>, 1},
    {"parameter", "ranking", "RankingEntity.cpp", &daoOf<RankingEntity>, 2},
    {"parameter", "reward", "RewardEntity.cpp", &daoOf<RewardEntity>, 2},
    {"parameter", "video_count_condition", "VideoCountConditionEntity.cpp", &daoOf<VideoCountConditionEntity>,
     1},
    {"word", "stage_name", "StageNameEntity.cpp", &daoOf<StageNameEntity>, 6},
    {"word", "food_name", "FoodNameEntity.cpp", &daoOf<FoodNameEntity>, 12},
    {"word", "costume_name", "CostumeNameEntity.cpp", &daoOf<CostumeNameEntity>, 8},
    {"word", "chara_talk_eat", "CharaTalkEatEntity.cpp", &daoOf<CharaTalkEatEntity>, 1},
    {"word", "chara_talk_random", "CharaTalkRandomEntity.cpp", &daoOf<CharaTalkRandomEntity>, 1},
    {"word", "system_word", "SystemWordEntity.cpp", &daoOf<SystemWordEntity>, 1},
    {"word", "tutorial", "TutorialEntity.cpp", &daoOf<TutorialEntity>, 9},
    {"story", "story_detail", "StoryDetailEntity.cpp", &daoOf<StoryDetailEntity>, 7},
    {"story", "speaker", "SpeakerEntity.cpp", &daoOf<SpeakerEntity>, 3},
    {"banner", "banner_image", "BannerImageEntity.cpp", &daoOf<BannerImageEntity>, 1},
    {"banner", "banner_info", "BannerInfoEntity.cpp", &daoOf<BannerInfoEntity>, 1},
};

// The document of a group exactly as a client gets it from the stand-in: first zip entry,
// every byte XORed with the build's scramble byte once more.
std::string servedDocument(const standin::MasterData& data, const std::string& group, std::string& error) {
    std::string zip = data.zipped(group, gorble::build::kFileScrambleByte);
    engine::Data archive(reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
    engine::Data entry;
    if (!engine::ZipFile::readFirstEntry(archive, entry)) {
        error = "no readable first entry in " + group;
        return {};
    }
    std::string doc(reinterpret_cast<const char*>(entry.getBytes()), entry.getSize());
    for (auto& c : doc)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ gorble::build::kFileScrambleByte);
    return doc;
}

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

std::time_t localTime(const std::string& text, const char* format) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), format, &tm);
    if (!end || *end) return 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

class SampleDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tempDir_ = new testsupport::TempDir("gorble-sampledata");
        ASSERT_TRUE(tempDir_->ok());
        dir_ = tempDir_->path();
        DatabaseFile::setDirectory(dir_);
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

    template <typename E>
    static std::vector<E> all() {
        std::vector<E> list;
        SqliteDAOTmpl<E>::getInstance()->getAllEntityDataList(list);
        return list;
    }
    template <typename E>
    static E byId(int id) {
        E record{};
        record.id = -1;
        SqliteDAOTmpl<E>::getInstance()->getEntityDataById(id, record);
        return record;
    }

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
        EXPECT_EQ(declared, readColumns);
        EXPECT_EQ(parsed.structure[0].front(), "id");
        EXPECT_EQ(parsed.structure[1].front(), "INTEGER PRIMARY KEY NOT NULL");
        for (const auto& type : parsed.structure[1]) EXPECT_TRUE(kTypes.count(type)) << type;
        EXPECT_GE(parsed.rows.size(), spec.minRows);

        // the stored table holds every row, ids unique
        sqlite3* db = nullptr;
        ASSERT_EQ(DatabaseFile::openKeyed(DatabaseFile::defaultPath(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        std::string sql = std::string("SELECT COUNT(*), COUNT(DISTINCT id) FROM ") + spec.table;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(static_cast<std::size_t>(sqlite3_column_int(stmt, 0)), parsed.rows.size());
        EXPECT_EQ(sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1));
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

// Grades, their foods and mogs, unlock conditions: every food a grade draws exists, can be
// unlocked, and the first food of a grade is always free (the draw repeats on a locked food).
TEST_F(SampleDataTest, GradesDrawExistingFoodsAndTheFirstIsAlwaysUnlocked) {
    auto grades = all<GradeEntity>();
    auto system = byId<SystemEntity>(1);
    ASSERT_EQ(static_cast<int>(grades.size()), system.last_stage_grade);
    auto giving = byId<GivingFoodParameterEntity>(1);
    std::set<int> special = {giving.special_gold_id, giving.special_silver_id, giving.special_bronze_id};
    EXPECT_EQ(special.size(), 3u);
    auto unlocks = all<FoodUnlockConditionEntity>();
    std::set<int> locked;
    for (const auto& u : unlocks) {
        locked.insert(u.food_id);
        EXPECT_NE(byId<FoodEntity>(u.target_food_id).id, -1) << "unlock target " << u.target_food_id;
        EXPECT_GT(u.eat_count, 0u);
    }
    std::uint64_t lastUpgrade = 0;
    for (std::size_t i = 0; i < grades.size(); ++i) {
        const auto& g = grades[i];
        SCOPED_TRACE("grade " + std::to_string(g.id));
        EXPECT_EQ(g.id, static_cast<int>(i) + 1);
        EXPECT_GT(g.upgrade_calory, lastUpgrade);
        lastUpgrade = g.upgrade_calory;
        EXPECT_EQ(locked.count(g.generate_food_id_1), 0u);
        float sum = g.generate_food_percent_1 + g.generate_food_percent_2 + g.generate_food_percent_3 +
                    g.generate_food_percent_4 + g.generate_food_percent_5;
        EXPECT_FLOAT_EQ(sum, 100.f);
        for (int id :
             {g.generate_food_id_1, g.generate_food_id_2, g.generate_food_id_3, g.generate_food_id_4}) {
            EXPECT_NE(byId<FoodEntity>(id).id, -1) << id;
            EXPECT_EQ(special.count(id), 0u);
        }
        EXPECT_FALSE(g.bg_image.empty());
    }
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

TEST_F(SampleDataTest, ParametersMakeAPlayableField) {
    auto giving = byId<GivingFoodParameterEntity>(1);
    ASSERT_EQ(giving.id, 1);
    EXPECT_GT(giving.food_generate_interval, 0.f);
    EXPECT_GT(giving.seconds_to_get_food, 0.f);
    EXPECT_GT(giving.food_add_mog_count, 0);
    // ten tutorial foods must fit below the bowl's limit, also in the booster's time
    EXPECT_GE(giving.food_count_max, 10);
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
        init += c.prize_init != 0;
        tutorial += c.prize_tutorial != 0;
        gacha += c.prize_gacha != 0;
        event += c.prize_event == 1;
        if (c.prize_stage) stages.insert(c.prize_stage);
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
    auto row = byId<GachaEntity>(1);
    for (int id : {row.costume_id_1, row.costume_id_2, row.costume_id_3, row.costume_id_4})
        EXPECT_NE(byId<CostumeEntity>(id).prize_gacha, 0) << id;
}

TEST_F(SampleDataTest, SystemWordsAreAllFilled) {
    const auto& parsed = parsed_.at("system_word");
    ASSERT_EQ(parsed.rows.size(), 1u);
    for (std::size_t i = 0; i < parsed.rows[0].size(); ++i)
        EXPECT_FALSE(parsed.rows[0][i].empty()) << parsed.structure[0][i];
    auto w = byId<SystemWordEntity>(1);
    EXPECT_EQ(w.fail_download_masterdata, "データの読み込みに失敗しました\nアプリを再起動してください");
    EXPECT_NE(w.get_special_mog_alert_text.find("{item}"), std::string::npos);
    EXPECT_NE(w.get_ranking_mog_alert_text.find("{item}"), std::string::npos);
    EXPECT_EQ(w.tos_link.rfind("https://", 0), 0u);
    EXPECT_FALSE(w.data_migration_done_text.empty());
}

// The tutorial reaches phase 10 only when exactly the pages 1, 2, 3, 6, 7 and 9 close.
TEST_F(SampleDataTest, TutorialPagesCloseWhereTheStepsNeedIt) {
    std::set<int> closing;
    for (const auto& t : all<TutorialEntity>()) {
        if (t.close_flag) closing.insert(t.id);
        EXPECT_FALSE(t.word.empty());
        EXPECT_FALSE(t.image.empty());
    }
    EXPECT_EQ(closing, (std::set<int>{1, 2, 3, 6, 7, 9}));
}

// Story lines are numbered 1.. in table order; the prologue (grade 0) comes first, then one
// episode per grade in ascending order, each opening on a picture.
TEST_F(SampleDataTest, StoryHasAPrologueAndAnEpisodePerGrade) {
    auto lines = all<StoryDetailEntity>();
    auto system = byId<SystemEntity>(1);
    ASSERT_FALSE(lines.empty());
    std::map<int, int> perGrade;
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
        EXPECT_TRUE(l.transition.empty() || l.transition == "white" || l.transition == "black")
            << l.transition;
        EXPECT_NE(byId<SpeakerEntity>(l.speaker).id, -1) << "speaker " << l.speaker;
    }
    for (int g = 0; g <= system.last_stage_grade; ++g) EXPECT_GT(perGrade[g], 0) << "grade " << g;
    EXPECT_EQ(lines.front().grade, 0);
    for (int g = 1; g <= system.last_stage_grade; ++g) EXPECT_FALSE(byId<StageNameEntity>(g).name.empty());
}

// One event in its result period, one running, both with rewards and a costume for the top.
TEST_F(SampleDataTest, RankingEventsAreCurrentRelativeToToday) {
    const char* kFormat = "%Y-%m-%d %H:%M:%S";
    auto events = all<RankingEntity>();
    ASSERT_GE(events.size(), 2u);
    int running = 0, finished = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        SCOPED_TRACE(e.rankingName);
        EXPECT_EQ(e.id, static_cast<int>(i) + 1);
        std::time_t start = localTime(e.start, kFormat), end = localTime(e.end, kFormat),
                    result = localTime(e.resultEnd, kFormat);
        ASSERT_NE(start, 0) << e.start;
        ASSERT_NE(end, 0) << e.end;
        ASSERT_NE(result, 0) << e.resultEnd;
        EXPECT_LT(start, end);
        EXPECT_LT(end, result);
        if (start <= now_ && now_ <= end) ++running;
        if (end < now_ && now_ <= result) ++finished;
        EXPECT_NE(byId<FoodEntity>(e.foodId).id, -1);
        EXPECT_FALSE(e.lobiId.empty());
        bool costume = false;
        for (const auto& r : all<RewardEntity>()) {
            if (r.rankingId != e.id) continue;
            EXPECT_LE(r.start, r.end);
            if (r.present == "costume" && r.start == 1) {
                costume = true;
                EXPECT_EQ(byId<CostumeEntity>(r.value).prize_event, 1);
            }
        }
        EXPECT_TRUE(costume);
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(finished, 1);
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
        auto image = byId<BannerImageEntity>(info.id);
        ASSERT_EQ(image.id, info.id);
        auto bytes = fromBase64(image.image);
        ASSERT_FALSE(bytes.empty()) << "banner " << info.id;
        EXPECT_TRUE(engine::Image::create()->initWithImageData(bytes)) << "banner " << info.id;
    }
}

// The start-up screen's own import takes every group as served and stores the same rows.
TEST_F(SampleDataTest, TheStartUpImportTakesEveryServedGroup) {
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
    for (const auto& c : all<CostumeEntity>())
        for (const auto* part : {&c.costume_image_hat, &c.costume_image_glass, &c.costume_image_front_hair,
                                 &c.costume_image_back_hair, &c.costume_image_body, &c.costume_image_eye})
            if (!part->empty()) names.push_back("costume/" + c.costume_image + "/" + *part);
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

// The catalogue names the own app (build setting) and runs exactly one campaign for it today.
TEST_F(SampleDataTest, CatalogueHasTheOwnAppAndOneRunningCampaign) {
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
    int running = 0;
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
        if (dispatched && android && c.get("setting").to_str() == "1" && start <= now_ && now_ <= end)
            ++running;
    }
    EXPECT_EQ(running, 1);
}

}  // namespace

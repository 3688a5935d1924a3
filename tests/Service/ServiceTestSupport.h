#pragma once

// A game world for service tests: a fresh database in a temporary folder, the player tables,
// master rows written through the table-access objects, the real game manager initialised
// over them, a fixed time zone, device clock and random seed.

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Base/FileScramble.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Manager/ManagerTestSupport.h"
#include "Utils/QVUtils.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/AudioEngine.h"
#include "engine/device/MessageBox.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"

namespace servicetest {

// Column type letters: 'k' the id, 'i' integer, 'r' real, 't' text.
inline std::string typeText(char kind) {
    switch (kind) {
        case 'k':
            return "INTEGER PRIMARY KEY NOT NULL";
        case 'i':
            return "INTEGER NOT NULL";
        case 'r':
            return "REAL NOT NULL";
        default:
            return "TEXT NOT NULL";
    }
}

// Replaces master table `table` of record type E with the rows (texts in column order).
// columns: {name, type letter}; the first one is the id.
template <typename E>
void writeMaster(const std::string& table, const std::vector<std::pair<std::string, char>>& columns,
                 const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string> names, types;
    for (const auto& c : columns) {
        names.push_back(c.first);
        types.push_back(typeText(c.second));
    }
    auto* dao = SqliteDAOTmpl<E>::getInstance();
    dao->setDBPath(DatabaseFile::defaultPath());
    dao->initParam(table, {names, types});
    ASSERT_TRUE(dao->isSchemaAccepted()) << table;
    dao->dropTable();
    ASSERT_EQ(dao->createTable(), 0) << table;
    ASSERT_EQ(dao->insertParseData(rows), 0) << table;
}

// Finds a seed whose first getRandom_0_1 draw gives the whole percent r (0..99) and sets it.
inline void seedForPercent(int r) {
    for (std::uint32_t seed = 1; seed < 200000; ++seed) {
        QVUtils::MathUtil::setSeed(seed);
        if (static_cast<int>(QVUtils::MathUtil::getRandom_0_1() * 100.0f) == r) {
            QVUtils::MathUtil::setSeed(seed);
            return;
        }
    }
    FAIL() << "no seed gives percent " << r;
}

// Local time of a calendar date in the fixed zone.
inline long localTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<long>(std::mktime(&t));
}

// The "YYYY-MM-DD hh:mm:ss" text the master tables hold for a device time, in the fixed zone.
inline std::string localDate(long time) {
    std::time_t t = static_cast<std::time_t>(time);
    std::tm fields{};
    localtime_r(&t, &fields);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &fields);
    return buffer;
}

class World : public ::testing::Test {
protected:
    static constexpr long kNow = 1767225600 + 3 * 3600;  // 2026-01-01 12:00 in the fixed zone

    void SetUp() override {
        setenv("TZ", "JST-9", 1);
        tzset();
        ASSERT_TRUE(tempDir_.ok());
        dir_ = tempDir_.path();
        DatabaseFile::setDirectory(dir_);

        now_ = kNow;
        QVUtils::TimeUtil::setDeviceClock([this] { return now_; });
        QVUtils::TimeUtil::_diffTimeFromServer = 0;
        QVUtils::MathUtil::setSeed(12345);
        engine::MessageBox::clearRecent();

        view_ = engine::GLView::create("service-test");
        view_->setFrameSize(640, 1136);
        view_->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        engine::Director::getInstance()->setOpenGLView(view_);

        // objects of an earlier test in this process still point at its folder
        pointMastersHere();
        managertest::initPlayerTables();

        writeDefaultMasters();
    }

    // Packaged files read from the packed assets at `root` through `searchPaths`, unscrambled as
    // the game reads them, with the audio state fresh: the set-up of the screen tests' worlds.
    static void readPackedAssets(const std::string& root, std::vector<std::string> searchPaths) {
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(root);
        files->setSearchPaths(std::move(searchPaths));
        FileScramble::installReadFilter();
        engine::AudioEngine::getInstance()->reset();
    }
    // What a screen leaves in the engine (its scene, queued tasks, released objects, unused
    // textures, sounds, file settings), cleared before this world's own tear-down.
    static void clearScreenEngine() {
        engine::Director::getInstance()->reset();
        engine::MainThreadQueue::instance().clear();
        engine::AutoreleasePool::instance().drain();
        engine::TextureCache::getInstance()->removeUnusedTextures();
        engine::AudioEngine::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
    }

    void TearDown() override {
        GameManager::destroy();
        engine::MainThreadQueue::instance().clear();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().drain();
        QVUtils::TimeUtil::setDeviceClock({});
        QVUtils::TimeUtil::_diffTimeFromServer = 0;
        DatabaseFile::setDirectory("");
    }

    template <typename... E>
    static void pointAt(const std::string& path) {
        (SqliteDAOTmpl<E>::getInstance()->setDBPath(path), ...);
    }
    static void pointMastersHere() {
        pointAt<VersionInfoEntity, ApplicationEntity, GradeEntity, FoodEntity, FoodUnlockConditionEntity,
                GivingFoodParameterEntity, MogEntity, DigestParameterEntity, CostumeEntity, GachaEntity,
                SystemEntity, StageNameEntity, FoodNameEntity, CostumeNameEntity, CharaTalkEatEntity,
                CharaTalkRandomEntity, SystemWordEntity, TutorialEntity, StoryDetailEntity, SpeakerEntity,
                BannerImageEntity, BannerInfoEntity, RankingEntity, RewardEntity, VideoCountConditionEntity>(
            DatabaseFile::defaultPath());
    }

    // Parameter rows every test can rely on; tests overwrite what they need before start().
    void writeDefaultMasters() {
        writeGivingFoodParameter({});
        writeMaster<DigestParameterEntity>("digest_parameter",
                                           {{"id", 'k'},
                                            {"limit_break_chain_count", 'i'},
                                            {"chain_rate", 'r'},
                                            {"fever_interval", 'r'},
                                            {"mog_fever_video_popup_percent", 'r'}},
                                           {{"1", "5", "0.1", "10", "30"}});
        writeSystem(300, 3);
    }

    struct GivingFoodParams {
        int foodCountMax = 10;
        int foodAddMogCount = 3;
        int foodMogMax = 60;
        float secondsToGetFood = 30;
        float foodGenerateInterval = 20;
        float feverInterval = 15;
        int gold = 101, silver = 102, bronze = 103;
        float goldPercent = 5, silverPercent = 20;
        float videoInterval = 600;
        float areaHeight = 400;
        int superMogAddCount = 6;
        float superMinutes1 = 30, superMinutes2 = 90;
    };

    void writeGivingFoodParameter(const GivingFoodParams& p) {
        auto s = [](auto v) { return std::to_string(v); };
        writeMaster<GivingFoodParameterEntity>(
            "giving_food_parameter",
            {{"id", 'k'},
             {"food_generate_interval", 'r'},
             {"food_count_max", 'i'},
             {"food_add_mog_count", 'i'},
             {"food_mog_max", 'i'},
             {"seconds_to_get_food", 'r'},
             {"fever_interval", 'r'},
             {"special_gold_id", 'i'},
             {"special_silver_id", 'i'},
             {"special_bronze_id", 'i'},
             {"special_gold_percent", 'r'},
             {"special_silver_percent", 'r'},
             {"giving_food_scene_video_interval", 'r'},
             {"giving_food_area_height", 'r'},
             {"supermogtime_food_add_mog_count", 'i'},
             {"supermogtime_effect_time_1", 'r'},
             {"supermogtime_effect_time_2", 'r'}},
            {{"1", s(p.foodGenerateInterval), s(p.foodCountMax), s(p.foodAddMogCount), s(p.foodMogMax),
              s(p.secondsToGetFood), s(p.feverInterval), s(p.gold), s(p.silver), s(p.bronze),
              s(p.goldPercent), s(p.silverPercent), s(p.videoInterval), s(p.areaHeight),
              s(p.superMogAddCount), s(p.superMinutes1), s(p.superMinutes2)}});
    }

    void writeSystem(int permitServerTimeDiff, int maxDailyVideos) {
        writeMaster<SystemEntity>(
            "system",
            {{"id", 'k'},
             {"interval_from_last_play_1", 'r'},
             {"interval_from_last_play_2", 'r'},
             {"permit_server_time_diff", 'i'},
             {"max_daily_play_video_ad_count", 'i'}},
            {{"1", "24", "72", std::to_string(permitServerTimeDiff), std::to_string(maxDailyVideos)}});
    }

    // Costume rows: id, up_giving_fever_time, up_digest_fever_time, up_gold_mog_per,
    // up_silver_mog_per, up_digest_calory_per, prize_tutorial, prize_init, prize_stage,
    // prize_gacha, prize_event, android_version.
    void writeCostumes(const std::vector<std::vector<std::string>>& rows) {
        writeMaster<CostumeEntity>("costume",
                                   {{"id", 'k'},
                                    {"up_giving_fever_time", 'r'},
                                    {"up_digest_fever_time", 'r'},
                                    {"up_gold_mog_per", 'r'},
                                    {"up_silver_mog_per", 'r'},
                                    {"up_digest_calory_per", 'r'},
                                    {"prize_tutorial", 'i'},
                                    {"prize_init", 'i'},
                                    {"prize_stage", 'i'},
                                    {"prize_gacha", 'i'},
                                    {"prize_event", 'i'},
                                    {"android_version", 't'}},
                                   rows);
    }

    // Ranking event rows: id, lobiId, foodId, start, end, resultEnd, version.
    void writeRankings(const std::vector<std::vector<std::string>>& rows) {
        writeMaster<RankingEntity>("ranking",
                                   {{"id", 'k'},
                                    {"lobiId", 't'},
                                    {"foodId", 'i'},
                                    {"start", 't'},
                                    {"end", 't'},
                                    {"resultEnd", 't'},
                                    {"version", 't'}},
                                   rows);
    }

    // Initialises the game manager over what the tables hold.
    GameManager* start() {
        GameManager* gm = GameManager::getInstance();
        gm->init();
        return gm;
    }

    // The player record with `change` applied, handed back to the manager.
    template <typename F>
    void editPlayer(F change) {
        GameManager* gm = GameManager::getInstance();
        PlayerEntity player = gm->getPlayerEntity();
        change(player);
        gm->setPlayerEntity(player);
    }

    void setNow(long now) { now_ = now; }

    testsupport::TempDir tempDir_{"gorble-svc"};
    std::string dir_;
    long now_ = kNow;
    engine::GLView* view_ = nullptr;
};

}  // namespace servicetest

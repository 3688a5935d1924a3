// The master-data import of all six groups (2,000 rows in every table) from the downloaded zip
// bytes to committed tables, against the plain bulk insert of the same rows through the table
// objects; and the game manager's save with 10,000 mogs against the plain per-table rewrite.
// Ends with `ratio <name> <value>` lines (ours over the baseline, same run).

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include <gorble/BuildSettings.h>

#include "Base/AppDelegate.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Manager/PlayerStateStore.h"
#include "MasterData.h"
#include "Scene/LogoScene.h"
#include "engine/base/Log.h"
#include "support/RatioReporter.h"
#include "support/TempDir.h"

namespace {

constexpr int kRows = 2000;
constexpr int kMogs = 10000;

const std::vector<std::vector<std::string>> kGroupTables = {
    {"version_info"},
    {"application"},
    {"grade", "food", "food_unlock_condition", "giving_food_parameter", "mog", "digest_parameter", "costume",
     "gacha", "system", "ranking", "reward", "video_count_condition"},
    {"stage_name", "food_name", "costume_name", "chara_talk_eat", "chara_talk_random", "system_word",
     "tutorial"},
    {"story_detail", "speaker"},
    {"banner_image", "banner_info"},
};

const TextRows kStructure = {
    {"id", "kind", "count", "rate", "name", "word"},
    {"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL", "INTEGER NOT NULL", "REAL NOT NULL", "TEXT NOT NULL",
     "TEXT NOT NULL"},
};

struct Prepared {
    std::vector<std::string> zips;         // per group, as served
    std::map<std::string, TextRows> rows;  // per table, as the parser gives them
};

Prepared& prepared() {
    static Prepared p;
    return p;
}

std::string& benchDir() {
    static std::string dir;
    return dir;
}

void prepare() {
    Prepared& p = prepared();
    for (const auto& tables : kGroupTables) {
        std::string doc = "{";
        for (std::size_t t = 0; t < tables.size(); ++t) {
            std::string names = "{\"num\":6", types = "{\"num\":6";
            for (int c = 0; c < 6; ++c) {
                names += ",\"key_" + std::to_string(c) + "\":\"" + kStructure[0][c] + "\"";
                types += ",\"key_" + std::to_string(c) + "\":\"" + kStructure[1][c] + "\"";
            }
            doc += (t ? ",\"" : "\"") + tables[t] + "\":[" + names + "}," + types + "}";
            TextRows detail;
            for (int r = 1; r <= kRows; ++r) {
                const std::string n = std::to_string(r);
                doc += ",{\"key_0\":" + n + ",\"key_1\":" + std::to_string(r % 7) +
                       ",\"key_2\":" + std::to_string(r * 13) + ",\"key_3\":1.25,\"key_4\":\"name_" + n +
                       "\",\"key_5\":\"ことば" + n + "\"}";
                detail.push_back({n + ".000000", std::to_string(r % 7) + ".000000",
                                  std::to_string(r * 13) + ".000000", "1.250000", "name_" + n, "ことば" + n});
            }
            doc += "]";
            p.rows[tables[t]] = std::move(detail);
        }
        doc += "}";
        for (char& ch : doc)
            ch = static_cast<char>(static_cast<unsigned char>(ch) ^ gorble::build::kFileScrambleByte);
        p.zips.push_back(standin::makeZip("data.json", doc));
    }
}

void BM_ImportAllGroups(benchmark::State& state) {
    for (auto _ : state) {
        for (int g = 0; g < kMasterTypeCount; ++g) {
            const std::string& zip = prepared().zips[static_cast<std::size_t>(g)];
            if (MasterDataImport::importBody(zip.data(), zip.size(), static_cast<kMasterType>(g)) !=
                MasterImportResult::Imported)
                state.SkipWithError("import failed");
        }
    }
}

void BM_PlainBulkInsert(benchmark::State& state) {
    for (auto _ : state) {
        for (int g = 0; g < kMasterTypeCount; ++g) {
            ParseCenter tables(static_cast<kMasterType>(g));  // only for its table objects
            for (const auto& entry : tables.getTableMap()) {
                DatabaseProtocol* dao = entry.second.access;
                dao->initParam(entry.first, kStructure);
                dao->dropTable();
                dao->createTable();
                if (dao->insertParseData(prepared().rows[entry.first]) != 0)
                    state.SkipWithError("insert failed");
            }
        }
    }
}

void fillManager() {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerMogEntity> mogs;
    for (int i = 0; i < kMogs; ++i) mogs.push_back({i, 1 + i % 9, float(i % 640), 900.0f + float(i % 500)});
    gm->setMogList(mogs);
    std::vector<PlayerGivingFoodEntity> foods;
    for (int i = 0; i < 20; ++i) foods.push_back({i, 1 + i, 100.0f, 400.0f});
    gm->setGivingFoodList(foods);
    std::vector<PlayerEatFoodEntity> eats;
    for (int i = 1; i <= 50; ++i) eats.push_back({i, std::uint64_t(i) * 100});
    gm->setEatFoodList(eats);
    std::vector<PlayerCostumeEntity> costumes;
    for (int i = 1; i <= 20; ++i) costumes.push_back({i});
    gm->setCostumeList(costumes);
    std::vector<PlayerRankingEntity> rankings(5);
    for (int i = 0; i < 5; ++i) rankings[static_cast<std::size_t>(i)].id = i + 1;
    gm->setPlayerRankingList(rankings);
}

void BM_SavePlayerData(benchmark::State& state) {
    fillManager();
    for (auto _ : state)
        if (GameManager::getInstance()->savePlayerData() != 0) state.SkipWithError("save failed");
}

// Each list in its own transaction, as the table objects offer it.
void BM_PlainRewrite(benchmark::State& state) {
    fillManager();
    GameManager* gm = GameManager::getInstance();
    for (auto _ : state) {
        PlayerDAO<PlayerEntity>::getInstance()->updateData(gm->getPlayerEntity());
        std::vector<TypedRow> rows;
        for (const auto& f : gm->getGivingFoodList()) rows.push_back(f.convertToMap());
        PlayerDAO<PlayerGivingFoodEntity>::getInstance()->insertMultipleRecords(rows, true);
        rows.clear();
        for (const auto& r : gm->getPlayerRankingList()) rows.push_back(r.convertToMap());
        PlayerDAO<PlayerRankingEntity>::getInstance()->insertMultipleRecords(rows, true);
        rows.clear();
        for (const auto& m : gm->getMogList()) rows.push_back(m.convertToMap());
        PlayerDAO<PlayerMogEntity>::getInstance()->insertMultipleRecords(rows, true);
        rows.clear();
        for (const auto& e : gm->getEatFoodList()) rows.push_back(e.convertToMap());
        PlayerDAO<PlayerEatFoodEntity>::getInstance()->insertMultipleRecords(rows, true);
        rows.clear();
        for (const auto& c : gm->getCostumeList()) rows.push_back({{kColumnInteger, std::to_string(c.id)}});
        PlayerDAO<PlayerCostumeEntity>::getInstance()->insertMultipleRecords(rows, true);
        PlayerDAO<PlayerDataMigrationEntity>::getInstance()->updateData(gm->getPlayerDataMigrationEntity());
    }
}

BENCHMARK(BM_ImportAllGroups)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainBulkInsert)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SavePlayerData)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainRewrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::instance().setEchoToStderr(false);
    engine::Log::instance().setCapacity(64);
    const testsupport::TempDir dir("gorble-mgr-bench");
    if (!dir.ok()) return 1;
    benchDir() = dir.path();
    DatabaseFile::setDirectory(benchDir());
    AppDelegate::initSqlite();
    prepare();

    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    reporter.printRatio("master_import_6_groups_2000_rows", "BM_ImportAllGroups/min_time:2.000",
                        "BM_PlainBulkInsert/min_time:2.000");
    reporter.printRatio("save_player_data_10000_mogs", "BM_SavePlayerData/min_time:2.000",
                        "BM_PlainRewrite/min_time:2.000");
    GameManager::destroy();
    return 0;
}

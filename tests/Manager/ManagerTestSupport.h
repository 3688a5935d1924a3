#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/AllEntities.h"

namespace managertest {

// Every player table object rebuilt on `directory` and every player table created, as the
// launch does.
inline void initPlayerTables() {
    PlayerDAO<PlayerEntity>::destroy();
    PlayerDAO<PlayerGivingFoodEntity>::destroy();
    PlayerDAO<PlayerMogEntity>::destroy();
    PlayerDAO<PlayerRankingEntity>::destroy();
    PlayerDAO<PlayerEatFoodEntity>::destroy();
    PlayerDAO<PlayerCostumeEntity>::destroy();
    PlayerDAO<PlayerDataMigrationEntity>::destroy();
    PlayerDAO<PlayerEntity>::getInstance()->createTable();
    PlayerDAO<PlayerGivingFoodEntity>::getInstance()->createTable();
    PlayerDAO<PlayerMogEntity>::getInstance()->createTable();
    PlayerDAO<PlayerRankingEntity>::getInstance()->createTable();
    PlayerDAO<PlayerEatFoodEntity>::getInstance()->createTable();
    PlayerDAO<PlayerCostumeEntity>::getInstance()->createTable();
    PlayerDAO<PlayerDataMigrationEntity>::getInstance()->createTable();
}

// A fresh directory for the database file, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gorble-mgr-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        EXPECT_NE(made, nullptr);
        path_ = made ? std::string(made) + "/" : std::string("./");
        DatabaseFile::setDirectory(path_);
    }
    ~TempDir() {
        DatabaseFile::setDirectory("");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string db() const { return path_ + DatabaseFile::kFileName; }

private:
    std::string path_;
};

}  // namespace managertest

#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Base/AppDelegate.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/AllEntities.h"
#include "support/TempDir.h"

namespace managertest {

// Drops every player table object, so the next use opens the file of the current folder.
inline void destroyPlayerTables() {
    PlayerDAO<PlayerEntity>::destroy();
    PlayerDAO<PlayerGivingFoodEntity>::destroy();
    PlayerDAO<PlayerMogEntity>::destroy();
    PlayerDAO<PlayerRankingEntity>::destroy();
    PlayerDAO<PlayerEatFoodEntity>::destroy();
    PlayerDAO<PlayerCostumeEntity>::destroy();
    PlayerDAO<PlayerDataMigrationEntity>::destroy();
}

// Every player table object rebuilt on the current folder and every player table created, as
// the launch does.
inline void initPlayerTables() {
    destroyPlayerTables();
    AppDelegate::initSqlite();
}

// A fresh directory for the database file, removed afterwards.
class TempDir {
public:
    TempDir() : dir_("gorble-mgr") {
        EXPECT_TRUE(dir_.ok());
        path_ = dir_.ok() ? dir_.path() : std::string("./");
        DatabaseFile::setDirectory(path_);
    }
    ~TempDir() { DatabaseFile::setDirectory(""); }
    const std::string& path() const { return path_; }
    std::string db() const { return path_ + DatabaseFile::kFileName; }

private:
    testsupport::TempDir dir_;
    std::string path_;
};

}  // namespace managertest

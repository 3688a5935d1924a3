#pragma once

// The data-transfer stand-in as the service and screen tests use it: the smallest master data
// it starts with, codes issued to another device, saves put into its object storage, and a
// look through the log for a code.

#include <filesystem>
#include <fstream>
#include <string>

#include <gorble/BuildSettings.h>
#include <httplib.h>

#include "DataModel/DAO/PlayerDAO.h"
#include "DataModel/Entity/PlayerEntity.h"
#include "engine/base/Log.h"

namespace transfertest {

// One row per group and an empty catalogue under dataDir.
inline void writeSmallestMasterData(const std::string& dataDir) {
    std::filesystem::create_directories(dataDir + "/ad");
    for (const char* group : {"version", "install_app", "parameter", "word", "story", "banner"})
        std::ofstream(dataDir + "/" + group + ".json")
            << "{\"" << group
            << "\":[{\"num\":1,\"key_0\":\"id\"},{\"num\":1,\"key_0\":\"INTEGER PRIMARY KEY NOT "
               "NULL\"},{\"key_0\":1}]}";
    std::ofstream(dataDir + "/spanlet.json") << "{\"apps\":[],\"campaigns\":[]}";
}

// A code the stand-in issues to another device; "" when it refuses.
inline std::string issueCode(httplib::Client& client) {
    auto res = client.Post("/api/appData",
                           R"({"appId":"5","appdata":"","del":"false","platformId":"2","userId":"u"})",
                           "application/json");
    return res && res->status == 200 ? res->body : std::string();
}

// The bytes as the save uploaded for the code, in the stand-in's object storage.
inline void putObject(const std::string& storeDir, const std::string& code, const std::string& bytes) {
    std::filesystem::path object = std::filesystem::path(storeDir) / "objects" / gorble::build::kS3Bucket /
                                   "data_migration" / gorble::build::kDataMigrationAppId / (code + ".db");
    std::filesystem::create_directories(object.parent_path());
    std::ofstream(object, std::ios::binary) << bytes;
}

// The grade of the player row in the database file.
inline void writeStoredGrade(int grade) {
    auto* dao = PlayerDAO<PlayerEntity>::getInstance();
    PlayerEntity p;
    dao->getEntityDataById(1, p);
    p.grade = grade;
    dao->updateData(p);
}
// -1 without a player row.
inline int storedGrade() {
    PlayerEntity p;
    p.grade = -1;
    PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, p);
    return p.grade;
}

// A log line holds the text. The engine's HTTP client names the URL of a failed request,
// which carries the code by the protocol; its lines do not count.
inline bool logMentions(const std::string& text) {
    for (const auto& line : engine::Log::instance().lines())
        if (line.text.find(text) != std::string::npos && line.text.rfind("HttpClient:", 0) != 0) return true;
    return false;
}

}  // namespace transfertest

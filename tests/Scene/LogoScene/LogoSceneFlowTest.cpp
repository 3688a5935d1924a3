#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LogoSceneTestSupport.h"
#include "Manager/GameManager.h"
#include "ManagerTestSupport.h"
#include "Scene/LogoScene.h"
#include "StandinServer.h"
#include "Utils/AppSettings.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/Device.h"
#include "engine/device/MessageBox.h"

namespace {

const char* const kGroupNames[] = {"version", "install_app", "parameter", "word", "story", "banner"};

std::string path(int group) {
    return std::string("/prd/") + kGroupNames[group] + ".json.encrypted.zip";
}

// Each group its own version, so one group's version stored in another's field shows.
int groupVersion(int version, int group) {
    return version == 0 ? 0 : version * 10 + group;
}

std::array<int, 5> groupVersions(int version) {
    return {groupVersion(version, 1), groupVersion(version, 2), groupVersion(version, 3),
            groupVersion(version, 4), groupVersion(version, 5)};
}

// The player's five group versions, in group order.
std::array<int, 5> playerVersions(const PlayerEntity& p) {
    return {p.install_app_version, p.parameter_version, p.word_version, p.story_version, p.banner_version};
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// The start-up's download sequence against the loopback stand-in server.
class LogoSceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        managertest::initPlayerTables();
        logotest::pointMasterTablesAt(dir_.db());
        GameManager::destroy();
        engine::MessageBox::clearRecent();
        data_ = std::filesystem::path(dir_.path()) / "serve";
        std::filesystem::create_directories(data_);
    }
    void TearDown() override {
        GameManager::destroy();
        AppSettings::getInstance()->resetToDefaults();
        server_.reset();
    }

    // Serves the six groups: version `serverVersion` (force flag `everyTime`), the others
    // tagged `tag`.
    void serve(int serverVersion, int everyTime, const std::string& tag) {
        server_.reset();
        writeFile(
            data_ / "version.json",
            logotest::documentJson({logotest::versionTableOf(groupVersions(serverVersion), everyTime)}));
        for (int g = 1; g < kMasterTypeCount; ++g)
            writeFile(data_ / (std::string(kGroupNames[g]) + ".json"),
                      logotest::documentJson(logotest::simpleGroup(g, 2, tag)));
        writeFile(data_ / "spanlet.json", "{\"apps\":[],\"campaigns\":[]}");
        standin::Options options;
        options.dataDir = data_.string();
        options.storeDir = (data_ / "store").string();
        options.hangSeconds = 1;
        server_ = std::make_unique<standin::Server>(options);
        ASSERT_GT(server_->start(), 0) << server_->error();
        AppSettings::getInstance()->setStorageHost(server_->baseUrl());
    }

    // The player row as a previous run left it.
    void storedPlayer(int alreadyDownloaded, int version) {
        PlayerEntity p;
        PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, p);
        p.already_download_masterdata = alreadyDownloaded;
        const std::array<int, 5> v = groupVersions(version);
        p.install_app_version = v[0];
        p.parameter_version = v[1];
        p.word_version = v[2];
        p.story_version = v[3];
        p.banner_version = v[4];
        PlayerDAO<PlayerEntity>::getInstance()->updateData(p);
        GameManager::destroy();
        ASSERT_NE(GameManager::getInstance(), nullptr);
    }

    // Runs the sequence until it hands over or gives up (bounded wait for the client thread).
    // Without `versionUp` the common service compares the stored app version.
    void run(std::optional<bool> versionUp) {
        offline_.reset();
        LogoSceneFlow::Hooks hooks;
        if (versionUp) hooks.checkVersionUp = [up = *versionUp] { return up; };
        hooks.initData = [this](bool offline) { offline_ = offline; };
        flow_ = std::make_unique<LogoSceneFlow>(hooks);
        flow_->start();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!flow_->hasHandedOver() && !flow_->isStuck() && std::chrono::steady_clock::now() < until) {
            engine::MainThreadQueue::instance().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::vector<int> hits() const {
        std::vector<int> out;
        for (int g = 0; g < kMasterTypeCount; ++g) out.push_back(server_ ? server_->hits(path(g)) : 0);
        return out;
    }

    managertest::TempDir dir_;
    std::filesystem::path data_;
    std::unique_ptr<standin::Server> server_;
    std::unique_ptr<LogoSceneFlow> flow_;
    std::optional<bool> offline_;
};

TEST_F(LogoSceneFlowTest, WhichGroupsAreDownloaded) {
    struct Case {
        const char* what;
        int alreadyDownloaded, storedVersion;
        bool versionUp;
        int serverVersion, everyTime;
        std::vector<int> hits;
        int playerVersionAfter;
    };
    const std::vector<Case> cases = {
        {"first start: every group", 0, 0, true, 1, 0, {1, 1, 1, 1, 1, 1}, 1},
        {"later start, nothing newer", 1, 1, false, 1, 0, {1, 0, 0, 0, 0, 0}, 1},
        {"server older than stored", 1, 3, false, 2, 0, {1, 0, 0, 0, 0, 0}, 3},
        {"newer server versions", 1, 1, false, 2, 0, {1, 1, 1, 1, 1, 1}, 2},
        {"forced groups", 1, 1, false, 1, 1, {1, 1, 1, 1, 1, 1}, 1},
        {"app version changed", 1, 1, true, 1, 0, {1, 1, 1, 1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.serverVersion, c.everyTime, c.what);
        storedPlayer(c.alreadyDownloaded, c.storedVersion);
        run(c.versionUp);
        ASSERT_TRUE(offline_.has_value());
        EXPECT_FALSE(*offline_);
        EXPECT_EQ(hits(), c.hits);
        EXPECT_EQ(playerVersions(GameManager::getInstance()->getPlayerEntity()),
                  groupVersions(c.playerVersionAfter));
        for (int g = 0; g < kMasterTypeCount; ++g)
            EXPECT_EQ(flow_->isFinished(static_cast<kMasterType>(g)), c.hits[g] == 1);
        EXPECT_TRUE(engine::MessageBox::recent().empty());
    }
    // the last import is in the tables
    EXPECT_EQ(logotest::dumpTable(dir_.db(), "speaker"),
              "1|app version changed1|1.5|\n2|app version changed2|1.5|\n");
}

// A failed download of any kind: stored data and versions are kept; with stored data the game
// starts offline, without it (or after an app update) the player is told and the screen stays.
TEST_F(LogoSceneFlowTest, FailedDownloads) {
    struct Case {
        const char* what;
        const char* failPrefix;  // route that misbehaves, "" for no server at all
        const char* mode;
        int alreadyDownloaded;
        bool versionUp;
        bool expectOffline;  // false: stuck with the message
    };
    const std::vector<Case> cases = {
        {"later start, no network", "", "", 1, false, true},
        {"first start, no network", "", "", 0, true, false},
        {"app update, no network", "", "", 1, true, false},
        {"group answers 500", "/prd/parameter", "500", 1, false, true},
        {"group answers a portal page", "/prd/word", "html", 1, false, true},
        {"wrong scramble", "/prd/story", "scramble", 1, false, true},
        {"cut-off reply", "/prd/banner", "truncate", 1, false, true},
        {"first start, version answers html", "/prd/version", "html", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // tables and versions of an earlier run
        serve(1, 0, "old");
        storedPlayer(0, 0);
        run(true);
        ASSERT_EQ(offline_, std::optional<bool>(false));
        const std::string before =
            logotest::dumpTable(dir_.db(), "grade") + logotest::dumpTable(dir_.db(), "tutorial") +
            logotest::dumpTable(dir_.db(), "speaker") + logotest::dumpTable(dir_.db(), "banner_info");

        serve(2, 0, "new");
        if (std::string(c.failPrefix).empty()) {
            server_.reset();
            AppSettings::getInstance()->setStorageHost("http://127.0.0.1:1");
        } else {
            server_->setFailure(c.failPrefix, standin::parseFailMode(c.mode));
        }
        storedPlayer(c.alreadyDownloaded, 1);
        engine::MessageBox::clearRecent();
        run(c.versionUp);

        const PlayerEntity p = GameManager::getInstance()->getPlayerEntity();
        if (c.expectOffline) {
            ASSERT_EQ(offline_, std::optional<bool>(true));
            // a body that is no zip at all is also reported on screen, once
            EXPECT_EQ(engine::MessageBox::recent().size(), std::string(c.mode) == "html" ? 1u : 0u);
        } else {
            EXPECT_FALSE(offline_.has_value());
            EXPECT_TRUE(flow_->isStuck());
            ASSERT_EQ(engine::MessageBox::recent().size(), 1u);
            EXPECT_EQ(engine::MessageBox::recent()[0].text, LogoSceneFlow::kFailText);
            EXPECT_EQ(engine::MessageBox::recent()[0].title, "エラー");
        }
        // the failed group's version is not advanced, so the next start asks again
        const std::string failed = c.failPrefix;
        // groups before the failure advance, the failed group and those after it do not
        int failedGroup = 0;
        for (int g = 1; g < kMasterTypeCount; ++g)
            if (failed == std::string("/prd/") + kGroupNames[g]) failedGroup = g;
        if (failedGroup > 0) {
            std::array<int, 5> expected = groupVersions(1);
            for (int g = 1; g < failedGroup; ++g) expected[g - 1] = groupVersion(2, g);
            EXPECT_EQ(playerVersions(p), expected);
        }
        const std::string after =
            logotest::dumpTable(dir_.db(), "grade") + logotest::dumpTable(dir_.db(), "tutorial") +
            logotest::dumpTable(dir_.db(), "speaker") + logotest::dumpTable(dir_.db(), "banner_info");
        if (failed.empty() || failed == "/prd/version") {
            EXPECT_EQ(after, before);
        }
        if (failed == "/prd/story") {
            EXPECT_EQ(logotest::dumpTable(dir_.db(), "speaker"), "1|old1|1.5|\n2|old2|1.5|\n");
        }
    }
}

// A start-up killed right after its imports, before any save: the imports' own record of
// the versions and of stored data lets the next start go offline with the stored tables.
TEST_F(LogoSceneFlowTest, KillAfterTheImportsThenAnOfflineStart) {
    struct Case {
        const char* what;
        const char* failPrefix;  // group that fails on the first start, "" for none
        bool expectOffline;
    };
    const std::vector<Case> cases = {
        {"every group imported", "", true},
        {"the last group failed", "/prd/banner", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(3, 0, "first");
        if (*c.failPrefix) server_->setFailure(c.failPrefix, standin::parseFailMode("500"));
        storedPlayer(0, 0);
        run(true);
        // the kill: the manager's memory is lost unsaved
        GameManager::destroy();
        const std::string tables = logotest::dumpTable(dir_.db(), "grade");

        server_.reset();
        AppSettings::getInstance()->setStorageHost("http://127.0.0.1:1");
        engine::MessageBox::clearRecent();
        run(std::nullopt);
        std::array<int, 5> stored = groupVersions(3);
        if (*c.failPrefix) stored[4] = 0;
        EXPECT_EQ(playerVersions(GameManager::getInstance()->getPlayerEntity()), stored);
        if (c.expectOffline) {
            EXPECT_EQ(offline_, std::optional<bool>(true));
            EXPECT_TRUE(engine::MessageBox::recent().empty());
        } else {
            // data never stored whole stays a first start
            EXPECT_TRUE(flow_->isStuck());
            EXPECT_EQ(engine::MessageBox::recent().size(), 1u);
        }
        EXPECT_EQ(logotest::dumpTable(dir_.db(), "grade"), tables);
    }
}

// Chinese-language devices fetch from the second host under its own path.
TEST_F(LogoSceneFlowTest, ChineseDevicesUseTheSecondHost) {
    serve(1, 0, "cn");
    AppSettings::getInstance()->setStorageHost("http://127.0.0.1:1");
    AppSettings::getInstance()->setStorageHostCn(server_->baseUrl());
    engine::Device::setCurrentLanguage(engine::LanguageType::Chinese);
    EXPECT_EQ(LogoSceneFlow::masterUrl(kMasterTypeWord),
              server_->baseUrl() + "/json/gorble/prd/word.json.encrypted.zip");
    storedPlayer(1, 1);
    run(false);
    engine::Device::setCurrentLanguage(engine::LanguageType::English);
    EXPECT_EQ(offline_, std::optional<bool>(false));
    EXPECT_EQ(server_->hits("/json/gorble/prd/version.json.encrypted.zip"), 1);
    EXPECT_EQ(LogoSceneFlow::masterUrl(kMasterTypeWord), "http://127.0.0.1:1/prd/word.json.encrypted.zip");
}

// After a data transfer the manager is initialised already: nothing is downloaded.
TEST_F(LogoSceneFlowTest, AfterADataTransferNothingIsDownloaded) {
    serve(1, 0, "t");
    storedPlayer(1, 0);
    GameManager::getInstance()->init();
    ASSERT_TRUE(GameManager::IsInit());
    run(true);
    EXPECT_EQ(offline_, std::optional<bool>(false));
    EXPECT_EQ(hits(), std::vector<int>(6, 0));
}

}  // namespace

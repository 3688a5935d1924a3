#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "LogoSceneTestSupport.h"
#include "Manager/GameManager.h"
#include "ManagerTestSupport.h"
#include "Scene/LogoScene.h"
#include "Service/CommonService.h"
#include "StandinServer.h"
#include "Utils/AppSettings.h"
#include "Utils/QVServerTimeUtil.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"

namespace {

using Next = LogoSceneFlow::NextScreen;

// What follows the downloads: initialising the game, the server time, the catalogue, the move.
class LogoSceneStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        managertest::initPlayerTables();
        logotest::pointMasterTablesAt(dir_.db());
        GameManager::destroy();
        const auto data = std::filesystem::path(dir_.path()) / "serve";
        std::filesystem::create_directories(data);
        // Each name gets an empty JSON object. The temporary stream closes at the end of its
        // statement, so the files are complete before the server starts.
        for (const char* g : {"version", "install_app", "parameter", "word", "story", "banner", "spanlet"})
            std::ofstream(data / (std::string(g) + ".json")) << "{}";
        standin::Options options;
        options.dataDir = data.string();
        options.storeDir = (data / "store").string();
        server_ = std::make_unique<standin::Server>(options);
        // A fatal failure in SetUp skips the test body but not TearDown.
        ASSERT_GT(server_->start(), 0) << server_->error();
        AppSettings::getInstance()->setTimeHost(server_->baseUrl());
    }
    void TearDown() override {
        // The flow goes first because its hooks capture this fixture.
        flow_.reset();
        GameManager::destroy();
        engine::AutoreleasePool::instance().drain();
        AppSettings::getInstance()->resetToDefaults();
    }

    // The row is written before the manager is rebuilt, so that the new instance starts from this
    // phase. The download flag is cleared so that the 1 expected later must come from initData.
    void player(int phase) {
        PlayerEntity p;
        PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, p);
        p.tutorial_phase = phase;
        p.already_download_masterdata = 0;
        PlayerDAO<PlayerEntity>::getInstance()->updateData(p);
        GameManager::destroy();
        GameManager::getInstance();
    }

    // Without a catalogue the fetchCatalogue hook stays empty and the move needs only the time
    // answer. With one, the completion is kept in catalogueDone_ and the test decides when to call
    // it.
    void makeFlow(bool catalogue) {
        LogoSceneFlow::Hooks hooks;
        hooks.checkVersionUp = [] { return false; };
        if (catalogue)
            hooks.fetchCatalogue = [this](std::function<void()> done) {
                ++catalogueRequests_;
                catalogueDone_ = std::move(done);
            };
        hooks.moveScene = [this](Next next) {
            next_ = next;
            ++moves_;
        };
        flow_ = std::make_unique<LogoSceneFlow>(hooks);
    }

    // Bounded wait for replies of the client thread.
    template <typename Pred>
    void pumpUntil(Pred done) {
        // On a timeout the loop simply ends without failing, so callers must check the outcome
        // themselves.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            engine::MainThreadQueue::instance().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Members are destroyed in reverse order, so the server goes before the directory that holds
    // its data.
    managertest::TempDir dir_;
    std::unique_ptr<standin::Server> server_;
    std::unique_ptr<LogoSceneFlow> flow_;
    std::optional<Next> next_;
    int moves_ = 0;
    int catalogueRequests_ = 0;
    std::function<void()> catalogueDone_;
};

TEST_F(LogoSceneStartupTest, NextScreenFollowsTheTutorialPhase) {
    struct Case {
        int phase;
        bool offline;
        Next next;
    };
    for (const Case& c :
         {Case{0, false, Next::Terms}, Case{5, true, Next::GivingFood}, Case{10, false, Next::GivingFood}}) {
        SCOPED_TRACE(c.phase);
        player(c.phase);
        // One fixture serves all cases of the loop, so the recorded move must be cleared for each.
        next_.reset();
        moves_ = 0;
        makeFlow(false);
        flow_->initData(c.offline);
        EXPECT_TRUE(GameManager::IsInit());
        EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().already_download_masterdata, 1);
        ASSERT_NE(GameManager::getInstance()->getCommonSvc(), nullptr);
        EXPECT_EQ(GameManager::getInstance()->getCommonSvc()->getAirPlaneModeFlg(), c.offline);
        EXPECT_TRUE(flow_->isWaitingForServerTime());
        pumpUntil([this] { return moves_ > 0; });
        // Comparing optionals makes a missing move a plain failure instead of a read of an empty
        // value.
        ASSERT_EQ(next_, std::optional<Next>(c.next));
        flow_->onMoveScene(0);  // a second move does nothing
        EXPECT_EQ(moves_, 1);
        engine::AutoreleasePool::instance().drain();
    }
}

// The move waits for the catalogue, which starts only after the time answer; a request made
// meanwhile by the return from the background does not take the start-up's answer away.
TEST_F(LogoSceneStartupTest, MovesOnAfterTimeAndCatalogueEvenWithAnotherTimeCaller) {
    player(10);
    makeFlow(true);
    flow_->initData(false);
    int foregroundAnswers = 0;
    // The lambda refers to a local, so the wait below covers this answer as well as the catalogue
    // request.
    QVServerTimeUtil::getInstance()->getDiffFromServerTime([&](bool, long) { ++foregroundAnswers; }, 5);
    pumpUntil([this, &foregroundAnswers] { return catalogueRequests_ > 0 && foregroundAnswers > 0; });
    EXPECT_EQ(foregroundAnswers, 1);
    // Fatal, because calling an empty catalogueDone_ below would throw.
    ASSERT_EQ(catalogueRequests_, 1);
    EXPECT_FALSE(flow_->isWaitingForServerTime());
    EXPECT_EQ(moves_, 0);
    catalogueDone_();
    EXPECT_EQ(next_, std::optional<Next>(Next::GivingFood));
}

TEST_F(LogoSceneStartupTest, AFailedTimeRequestStillMovesOn) {
    // Replaces the address set in SetUp by a loopback port where no server is expected, so the
    // request fails.
    AppSettings::getInstance()->setTimeHost("http://127.0.0.1:1");
    player(0);
    makeFlow(false);
    flow_->initData(false);
    pumpUntil([this] { return moves_ > 0; });
    EXPECT_EQ(next_, std::optional<Next>(Next::Terms));
}

}  // namespace

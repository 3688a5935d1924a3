// The start-up screen over the packed game assets: the loading layer under the splash, the
// bottom banner of Japanese devices, the catalogue that ends the start-up either way, the move
// through the white cut and a trip to the background while the server time is awaited.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <gorble/BuildSettings.h>
#include <nend/NendStandin.h>

#include "Ad/SpanletManager.h"
#include "Base/AppDelegate.h"
#include "Base/FileScramble.h"
#include "Base/TransitionQV.h"
#include "Csb/CSLoading.h"
#include "LogoSceneTestSupport.h"
#include "Manager/GameManager.h"
#include "ManagerTestSupport.h"
#include "Native/CommonNativeBridge.h"
#include "Scene/LogoScene.h"
#include "Service/CommonService.h"
#include "StandinServer.h"
#include "Utils/AppSettings.h"
#include "Utils/QVServerTimeUtil.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/AudioEngine.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/ui/ActionTimeline.h"

namespace {

using Next = LogoSceneFlow::NextScreen;

// The full request path, used to count fetches. Failures are set on its "/spanlet-dev" prefix,
// which leaves the version and time routes working.
const std::string kCataloguePath = "/spanlet-dev/spanlet/prd/spanlet.json.encrypted.zip";

// By default the factory only records the move and the start-up scene keeps running. A test that
// wants the real scene change sets buildNext_ before it runs the screen.
class LogoSceneScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* director = engine::Director::getInstance();
        director->reset();
        engine::GLView* view = engine::GLView::create("gorble");
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        director->setOpenGLView(view);

        managertest::initPlayerTables();
        logotest::pointMasterTablesAt(dir_.db());
        // Needs the player tables created just above, since it reads and updates a row in them.
        storedPlayer(3);

        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GORBLE_TEST_ASSETS_DIR);
        // The app's own search paths are used, so assets are looked up here the same way as in the
        // running game.
        files->setSearchPaths(AppDelegate::searchPaths());
        files->setWritablePath(dir_.path());
        FileScramble::installReadFilter();
        // Must follow setWritablePath: the next access creates the instance anew and should find
        // its file in this test's folder.
        engine::UserDefault::destroyInstance();  // the skip counts of this test's folder
        engine::AudioEngine::getInstance()->reset();
        NendStandin::reset();

        const auto data = std::filesystem::path(dir_.path()) / "serve";
        std::filesystem::create_directories(data);
        std::ofstream(data / "version.json") << logotest::documentJson({logotest::versionTable(1, 0)});
        for (const char* g : {"install_app", "parameter", "word", "story", "banner"})
            std::ofstream(data / (std::string(g) + ".json")) << "{}";
        // The entry carries the build's own app id, and there are no campaigns.
        std::ofstream(data / "spanlet.json") << "{\"apps\":[{\"_id\":\"" << gorble::build::kSpanletAppId
                                             << "\",\"package\":\"own.app\",\"skipFirst\":\"0\","
                                                "\"skipInterval\":\"0\"}],\"campaigns\":[]}";
        standin::Options options;
        options.dataDir = data.string();
        options.storeDir = (data / "store").string();
        server_ = std::make_unique<standin::Server>(options);
        ASSERT_GT(server_->start(), 0) << server_->error();
        AppSettings* settings = AppSettings::getInstance();
        settings->setStorageHost(server_->baseUrl());
        settings->setTimeHost(server_->baseUrl());
        settings->setSpanletHost(server_->baseUrl());

        // Every call is counted, so a second move would be noticed even if it asked for the same
        // screen. A null return means that no scene change follows.
        LogoScene::setScreenFactory([this](Next next) -> engine::Scene* {
            next_ = next;
            ++moves_;
            if (!buildNext_) return nullptr;
            target_ = engine::Scene::create();
            return target_;
        });
    }
    // The order matters. The factory goes first because it captured this fixture, then the scene,
    // then pending time requests, queued main-thread calls and autoreleased objects, so that no
    // late callback reaches something already destroyed. The remaining singletons are reset last,
    // including the device language that the banner test changes.
    void TearDown() override {
        LogoScene::setScreenFactory(nullptr);
        engine::Director::getInstance()->reset();
        QVServerTimeUtil::getInstance()->cancelAll();
        engine::MainThreadQueue::instance().clear();
        engine::AutoreleasePool::instance().drain();
        GameManager::destroy();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AudioEngine::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
        engine::UserDefault::destroyInstance();
        engine::Device::setCurrentLanguage(engine::LanguageType::English);
        AppSettings::getInstance()->resetToDefaults();
        NendStandin::reset();
    }

    // A player with stored master data and no app update, in tutorial phase `phase`.
    static void storedPlayer(int phase) {
        // One test stores several players in turn; dropping the manager keeps the previous
        // player's state out of the next run.
        GameManager::destroy();
        PlayerEntity p;
        // Loaded before it is changed, so that columns not set here keep their stored values.
        PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, p);
        p.already_download_masterdata = 1;
        p.tutorial_phase = phase;
        p.old_app_ver = NativeExt::CommonNativeBridge::getAppVersion();
        p.install_app_version = p.parameter_version = p.word_version = p.story_version = p.banner_version = 1;
        PlayerDAO<PlayerEntity>::getInstance()->updateData(p);
    }

    // The start-up screen inside its holder, running.
    LogoScene* runScreen() {
        engine::Scene* holder = LogoScene::createScene();
        // Callers check for null before they use the screen.
        if (!holder) return nullptr;
        // The holder owns the screen. The returned pointer is only good while that scene lives, so
        // it should not be used after a real scene change.
        auto* screen = dynamic_cast<LogoScene*>(holder->getChildren().front());
        engine::Director::getInstance()->runWithScene(holder);
        return screen;
    }

    // Steps the director (bounded: replies come from the client thread) until `done`.
    template <typename Pred>
    bool stepUntil(Pred done, const std::function<void()>& eachTick = nullptr) {
        // The limit is real time, because the ticks themselves only advance scene time. The
        // condition is tested before the first step, so one that already holds costs no tick, and
        // false means that the 20 s ran out.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine::Director::getInstance()->step(1.0f / 30);
            // Runs after each step and before the next test of the condition, so it also sees the
            // tick that ends the loop.
            if (eachTick) eachTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    managertest::TempDir dir_;
    std::unique_ptr<standin::Server> server_;
    std::optional<Next> next_;
    int moves_ = 0;
    bool buildNext_ = false;
    // Not owned here; it is only compared with the running scene.
    engine::Scene* target_ = nullptr;
};

TEST_F(LogoSceneScreenTest, LoadingLoopsUnderTheSplashAndTheMoveTakesTheWhiteCut) {
    buildNext_ = true;
    // the music is not packaged: a track of this test's folder stands in
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "sound/bgm");
    std::ofstream(std::filesystem::path(dir_.path()) / "sound/bgm/bgm_main.mp3") << "music";
    // With this folder on the search path, the relative name sound/bgm/bgm_main.mp3 can be found.
    engine::FileUtils::getInstance()->addSearchPath(dir_.path(), true);
    LogoScene* screen = runScreen();
    ASSERT_NE(screen, nullptr);
    CSLoading* loading = screen->getLoading();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getParent(), screen->getWrapNode());
    EXPECT_EQ(loading->getLocalZOrder(), 0);
    engine::Sprite* splash = screen->getSplashSprite();
    ASSERT_NE(splash, nullptr) << "the packaged splash picture";
    EXPECT_EQ(splash->getParent(), screen);
    const auto& children = screen->getChildren();
    // Gives the child's index. A node that is not in the list would give the list's size and seem
    // to be on top, which is why the splash's parent is checked first.
    const auto at = [&children](engine::Node* n) {
        return std::find(children.begin(), children.end(), n) - children.begin();
    };
    EXPECT_GT(at(splash), at(screen->getWrapNode())) << "the splash is drawn over the loading layer";
    // The picture is fitted to the design width of 640, whatever its own width is.
    EXPECT_FLOAT_EQ(splash->getScaleX(), 640.f / splash->getContentSize().width);

    // The scene has to run for a couple of ticks before its loading animation is looked up.
    engine::Director::getInstance()->step(1.0f / 30);
    engine::Director::getInstance()->step(1.0f / 30);
    auto* timeline =
        dynamic_cast<engine::ui::ActionTimeline*>(loading->getCsb()->getActionByTag(BaseCsb::kTimelineTag));
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getCurrentAnimationName(), "loop");
    EXPECT_TRUE(timeline->isPlaying());

    // the transition is gone once it has finished: what it was is noted while it runs
    std::optional<TransitionQV::Type> cutType;
    // Starts at a value the check below rejects, so 0 can only come from a transition that was
    // really seen.
    float outDelay = -1.f;
    // While a transition runs it is itself the running scene, so this holds only once the cut has
    // finished and the target has taken over.
    ASSERT_TRUE(stepUntil(
        [this] { return target_ && engine::Director::getInstance()->getRunningScene() == target_; },
        [&] {
            if (auto* t = dynamic_cast<TransitionQV*>(engine::Director::getInstance()->getRunningScene())) {
                cutType = t->getType();
                outDelay = t->getOutDelay();
            }
        }));
    ASSERT_TRUE(cutType.has_value()) << "the move goes through a transition";
    EXPECT_EQ(*cutType, TransitionQV::kTypeCutWhite);
    EXPECT_FLOAT_EQ(outDelay, 0.f);
    EXPECT_EQ(next_, std::optional<Next>(Next::GivingFood));
    // One move in total: the ticks spent in the transition must not trigger another.
    EXPECT_EQ(moves_, 1);
    EXPECT_NE(engine::AudioEngine::getInstance()->getState().musicPath.find("bgm_main.mp3"),
              std::string::npos);
    EXPECT_EQ(NendStandin::countCalls("createNADViewBottom"), 0) << "not a Japanese device";
}

TEST_F(LogoSceneScreenTest, OnlyJapaneseDevicesGetTheBottomBanner) {
    for (auto language :
         {engine::LanguageType::English, engine::LanguageType::Chinese, engine::LanguageType::Japanese}) {
        const bool japanese = language == engine::LanguageType::Japanese;
        SCOPED_TRACE(static_cast<int>(language));
        // Clears the recorded calls and banners, so each language is counted from zero.
        NendStandin::reset();
        engine::Device::setCurrentLanguage(language);
        // Creating the screen is enough to request the banner; it is never run as a scene here.
        ASSERT_NE(LogoScene::create(), nullptr);
        EXPECT_EQ(NendStandin::countCalls("createNADViewBottom"), japanese ? 1 : 0);
        EXPECT_EQ(NendStandin::hasBanner(gorble::build::kNendBannerSpot), japanese);
        if (japanese) {
            EXPECT_EQ(std::string(gorble::build::kNendBannerSpot), "548558");
            const std::string call = NendStandin::lastCall("createNADViewBottom");
            EXPECT_NE(call.find("548558"), std::string::npos) << call;
            EXPECT_EQ(call.find(gorble::build::kNendBannerKey), std::string::npos) << "no key in the records";
        }
        // Together with the drain below this lets go of the autoreleased screen before the next
        // language is tried.
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().drain();
    }
}

// The catalogue is fetched once, with the build's app id, after the server time; however its
// download ends, the start-up moves on.
TEST_F(LogoSceneScreenTest, TheCatalogueEndsTheStartUpEitherWay) {
    struct Case {
        const char* what;
        const char* mode;  // failure of the catalogue route, "" for none
        int phase;
        Next next;
    };
    // costume 4 is every new player's first one
    auto* costumes = SqliteDAOTmpl<CostumeEntity>::getInstance();
    // The first list holds the column names and the second their types. They have to be set before
    // the table is created from them, and dropping it first removes rows left by earlier tests.
    costumes->initParam("costume",
                        {{"id", "prize_init"}, {"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL"}});
    costumes->dropTable();
    ASSERT_EQ(costumes->createTable(), 0);
    // Only costume 4 has prize_init 1, so it is the one a new player should receive.
    ASSERT_EQ(costumes->insertParseData({{"3", "0"}, {"4", "1"}}), 0);

    // The tutorial phase decides the next screen, not the outcome of the download: phases 10 and 3
    // lead to GivingFood and phase 0 to Terms, whether the catalogue was served or not.
    for (const Case& c :
         {Case{"served", "", 10, Next::GivingFood}, Case{"error status", "500", 0, Next::Terms},
          Case{"portal page", "html", 3, Next::GivingFood}}) {
        SCOPED_TRACE(c.what);
        // A failure stays set on the server until cleared, so the previous case's must go first.
        server_->clearFailures();
        if (*c.mode) server_->setFailure("/spanlet-dev", standin::parseFailMode(c.mode));
        storedPlayer(c.phase);
        // A value left from the previous case would end the wait below at once.
        next_.reset();
        moves_ = 0;
        // The server counts over its whole lifetime, so each case compares with the count before
        // it.
        const int before = server_->hits(kCataloguePath);
        const int timeBefore = server_->hits("/api/st");
        LogoScene* screen = runScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(stepUntil([this] { return next_.has_value(); }));
        EXPECT_EQ(next_, std::optional<Next>(c.next));
        EXPECT_EQ(moves_, 1);
        // Exactly one more, also after an error or a wrong page: the start-up does not retry the
        // catalogue.
        EXPECT_EQ(server_->hits(kCataloguePath), before + 1);
        // Only a lower bound, since the time may be asked for more than once.
        EXPECT_GE(server_->hits("/api/st"), timeBefore + 1);
        EXPECT_EQ(SpanletManager::getInstance()->getAppId(), gorble::build::kSpanletAppId);
        const auto owned = GameManager::getInstance()->getCostumeList();
        if (c.next == Next::Terms) {
            ASSERT_EQ(owned.size(), 1u) << "a new player's first costume";
            EXPECT_EQ(owned[0].id, 4);
        } else {
            EXPECT_TRUE(owned.empty());
        }
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().drain();
    }
}

// Leaving for the background and coming back while the start-up waits for the server time
// makes a second time request; the start-up's own answer still comes and it moves on.
TEST_F(LogoSceneScreenTest, ABackgroundTripWhileWaitingForTheServerTimeStillMovesOn) {
    AppDelegate app;
    const int timeBefore = server_->hits("/api/st");
    LogoScene* screen = runScreen();
    ASSERT_NE(screen, nullptr);
    // The trip has to start while the answer is still outstanding, so the flow is checked between
    // ticks.
    ASSERT_TRUE(stepUntil([screen] { return screen->getFlow()->isWaitingForServerTime(); }));
    app.applicationDidEnterBackground();
    // step returns false while the director is stopped, so the start-up cannot advance until the
    // app returns.
    EXPECT_FALSE(engine::Director::getInstance()->step(1.0f / 30)) << "stopped in the background";
    app.applicationWillEnterForeground();
    ASSERT_TRUE(stepUntil([this] { return next_.has_value(); }));
    EXPECT_EQ(next_, std::optional<Next>(Next::GivingFood));
    EXPECT_EQ(moves_, 1);
    // The background flag must be cleared again after the return.
    EXPECT_FALSE(GameManager::getInstance()->getCommonSvc()->getInBgFlg());
    // One request belongs to the start-up and one to the return, hence two. The second may reach
    // the server after the move has happened, so the count is waited for and not read just once.
    EXPECT_TRUE(stepUntil([this, timeBefore] { return server_->hits("/api/st") >= timeBefore + 2; }))
        << "the foreground asked for the time as well";
}

}  // namespace

/*
 * Runs the start-up screen against a local server by stepping the director by hand, until the
 * screen asks for the one that follows it. SetUp prepares the player row, a splash picture, the
 * served files and the host settings; all of this must be in place before createScene, which
 * already starts the version request. The screen factory stores the requested screen in next_ and
 * builds nothing, so the start-up scene stays alive and its splash can still be examined after the
 * move.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LogoSceneTestSupport.h"
#include "Manager/GameManager.h"
#include "ManagerTestSupport.h"
#include "Native/CommonNativeBridge.h"
#include "Scene/LogoScene.h"
#include "StandinServer.h"
#include "Utils/AppSettings.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"

namespace {

using Next = LogoSceneFlow::NextScreen;

// The start-up screen on the stage, stepped by hand: the splash, the downloads and the move.
class LogoSceneNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* director = engine::Director::getInstance();
        director->reset();
        engine::GLView* view = engine::GLView::create("gorble");
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        director->setOpenGLView(view);

        managertest::initPlayerTables();
        logotest::pointMasterTablesAt(dir_.db());
        // The manager is a singleton and would otherwise carry state over from an earlier test.
        GameManager::destroy();
        PlayerEntity p;
        // The row is read first so that updateData changes only the fields set below and keeps the
        // other columns.
        PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, p);
        p.already_download_masterdata = 1;
        p.tutorial_phase = 3;
        p.old_app_ver = NativeExt::CommonNativeBridge::getAppVersion();  // no app update
        // With these stored versions the served version document calls for no group download,
        // which the test confirms through zero hits on the parameter file.
        p.install_app_version = p.parameter_version = p.word_version = p.story_version = p.banner_version = 1;
        PlayerDAO<PlayerEntity>::getInstance()->updateData(p);

        // a plain 100 x 50 splash picture in a search path of its own
        assets_ = std::filesystem::path(dir_.path()) / "assets";
        std::filesystem::create_directories(assets_);
        engine::Image* image = engine::Image::create();
        // Four bytes per pixel: 100 * 50 * 4 = 20000 bytes, all of value 200.
        ASSERT_TRUE(image->initWithRawData(std::vector<unsigned char>(100 * 50 * 4, 200), 100, 50));
        const auto png = image->encodePng();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(assets_ / "splash.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Saved before the test folder is added, so that TearDown can put the shared list back.
        searchPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(assets_.string() + "/", true);

        const auto data = std::filesystem::path(dir_.path()) / "serve";
        std::filesystem::create_directories(data);
        std::ofstream(data / "version.json") << logotest::documentJson({logotest::versionTable(1, 0)});
        for (const char* g : {"install_app", "parameter", "word", "story", "banner", "spanlet"})
            std::ofstream(data / (std::string(g) + ".json")) << "{}";
        standin::Options options;
        options.dataDir = data.string();
        options.storeDir = (data / "store").string();
        server_ = std::make_unique<standin::Server>(options);
        ASSERT_GT(server_->start(), 0) << server_->error();
        AppSettings::getInstance()->setStorageHost(server_->baseUrl());
        AppSettings::getInstance()->setTimeHost(server_->baseUrl());
        AppSettings::getInstance()->setSpanletHost(server_->baseUrl());
        LogoScene::setScreenFactory([this](Next next) -> engine::Scene* {
            next_ = next;
            return nullptr;  // the next screens are not built here
        });
    }
    void TearDown() override {
        // The factory captured this fixture, so it has to go before the fixture is destroyed.
        LogoScene::setScreenFactory(nullptr);
        engine::Director::getInstance()->reset();
        GameManager::destroy();
        engine::TextureCache::getInstance()->removeAllTextures();  // the picture of this test's folder
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths_);
        AppSettings::getInstance()->resetToDefaults();
    }

    managertest::TempDir dir_;
    std::filesystem::path assets_;
    std::vector<std::string> searchPaths_;
    std::unique_ptr<standin::Server> server_;
    std::optional<Next> next_;
};

TEST_F(LogoSceneNodeTest, SplashFadesWhileTheStartUpRunsToTheFeedingScreen) {
    engine::Scene* holder = LogoScene::createScene();
    ASSERT_NE(holder, nullptr);
    // createScene returns a plain holder scene; the screen itself is its single child.
    ASSERT_EQ(holder->getChildren().size(), 1u);
    auto* screen = dynamic_cast<LogoScene*>(holder->getChildren()[0]);
    ASSERT_NE(screen, nullptr);
    engine::Sprite* splash = screen->getSplashSprite();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(screen->getLoading(), nullptr)
        << "no packaged loading layer here; the start-up runs without it";
    // 640 / 100 = 6.4. The position checked below is the middle of the 640 x 1136 design area.
    EXPECT_FLOAT_EQ(splash->getScaleX(), 6.4f);  // window width / picture width
    EXPECT_FLOAT_EQ(splash->getPosition().x, 320.0f);
    EXPECT_FLOAT_EQ(splash->getPosition().y, 568.0f);
    EXPECT_EQ(screen->getFlow()->getGroupUnderWay(), kMasterTypeVersion);

    auto* director = engine::Director::getInstance();
    director->runWithScene(holder);
    // 30 ticks of 1/30 s make one second, which is still inside the 1.5 s wait.
    for (int tick = 0; tick < 30; ++tick) director->step(1.0f / 30);
    EXPECT_EQ(splash->getOpacity(), 255);  // still waiting out its 1.5 s
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int ticks = 30;
    // Replies may arrive before the fade is over, so the loop also insists on 60 ticks, two
    // seconds of scene time. A stuck flow or 20 s of real time ends it early, and the checks below
    // then fail instead of hanging.
    while ((!next_ || ticks < 60) && !screen->getFlow()->isStuck() &&
           std::chrono::steady_clock::now() < until) {
        director->step(1.0f / 30);
        ++ticks;
        // Scene time is simulated but the network is real; the pause gives the other threads time
        // to answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(splash->getOpacity(), 0);
    ASSERT_EQ(next_, std::optional<Next>(Next::GivingFood));
    EXPECT_TRUE(GameManager::IsInit());
    EXPECT_EQ(server_->hits("/prd/version.json.encrypted.zip"), 1);
    EXPECT_EQ(server_->hits("/prd/parameter.json.encrypted.zip"), 0);
}

}  // namespace

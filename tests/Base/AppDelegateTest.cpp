/*
 * Takes AppDelegate through launch, background and foreground and checks the effects on the
 * director, the audio, the player database, the network and the Java side. The fixture starts
 * without a view or player tables and with its service hosts pointing at a closed port, so a test
 * adds just the parts it needs. Custom events are logged in arrival order, which is how the tests
 * see that the screens restart only after the time request has ended. Work that finishes later is
 * awaited by pumping the main-thread queue or by waiting for the Java side to go idle.
 */
#include "Base/AppDelegate.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "ApiCenterTestServer.h"
#include "Base/GameEvents.h"
#include "BaseTestSupport.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Manager/ManagerTestSupport.h"
#include "Native/AdNativeBridge.h"
#include "Native/NativeTestSupport.h"
#include "Scene/LogoScene.h"
#include "Service/CommonService.h"
#include "Service/GivingFoodService.h"
#include "Utils/AppSettings.h"
#include "Utils/QVUtils.h"
#include "engine/device/Device.h"
#include "engine/jni/TestJvm.h"
#include "engine/scene/EventListenerCustom.h"

namespace {

using managertest::destroyPlayerTables;

class AppDelegateTest : public BaseSceneTest {
protected:
    void SetUp() override {
        BaseSceneTest::SetUp();
        // The launch tests count rows and columns, so tables left by an earlier test would spoil
        // their numbers.
        destroyPlayerTables();
        // no view yet, as when the engine starts the library
        director()->reset();
        // With these hosts, requests fail fast on this machine instead of reaching a real service.
        // A test that needs answers overrides the hosts it uses after this set-up.
        const std::string closed = "http://127.0.0.1:" + std::to_string(apitest::closedPort());
        AppSettings* settings = AppSettings::getInstance();
        settings->setStorageHost(closed);
        settings->setStorageHostCn(closed);
        settings->setTimeHost(closed);
        settings->setDataMigrationHost(closed);
        settings->setSpanletHost(closed);
        // The probe URL depends on the device language, so it is fixed here; Japanese selects the
        // default storage host, not the Chinese one.
        engine::Device::setCurrentLanguage(engine::LanguageType::Japanese);
        for (const char* name : {EVENT_CUSTOM_STOP_COMMON_SCHEDULER, EVENT_CUSTOM_START_COMMON_SCHEDULER,
                                 "EVENT_COME_TO_FOREGROUND_GIVINGFOOD_FIELD"})
            listen(name);
    }
    void TearDown() override {
        // Resetting the director first removes the listeners, which hold a pointer to this
        // fixture, before the game is taken down. The base class goes last, mirroring SetUp.
        director()->reset();
        GameManager::destroy();
        destroyPlayerTables();
        NativeExt::AdNativeBridge::clearCallbacks();
        AppSettings::getInstance()->resetToDefaults();
        engine::Device::setCurrentLanguage(engine::LanguageType::English);
        BaseSceneTest::TearDown();
    }
    // Only notes the name. It has no effect on the dispatcher until addListeners() runs, so names
    // must be added before that call.
    void listen(const std::string& name) { names_.push_back(name); }
    // Listeners go when the director is reset, so they are added after it.
    void addListeners() {
        // Call this once per test: a second call would register each name again and log its events
        // twice.
        for (const std::string& name : names_)
            dispatcher()->addCustomEventListener(
                name, [this, name](engine::EventCustom*) { events_.push_back(name); });
    }
    // A game past its start-up: tables made, game manager initialised, music playing.
    void initialisedGame() {
        auto* view = engine::GLView::create("test");
        director()->setOpenGLView(view);
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        // SetUp removed the tables, so they are created again before the game manager, whose
        // player data is stored in them, is initialised.
        AppDelegate::initSqlite();
        GameManager::getInstance()->init();
        ASSERT_TRUE(GameManager::IsInit());
        ASSERT_NE(GameManager::getInstance()->getCommonSvc(), nullptr);
        // The track is played by its bare name, so the file has to exist and its folder has to be
        // a search path first. Music must be playing for the paused flag to say anything about the
        // background hook.
        writeFile("sound/bgm/bgm_main.mp3", "music");
        engine::FileUtils::getInstance()->addSearchPath("sound/bgm");
        engine::AudioEngine::getInstance()->playBackgroundMusic("bgm_main.mp3", true);
        // Added last, so events sent during the set-up above are not logged and events_ starts
        // empty.
        addListeners();
    }
    // Meant for tests that have called initialisedGame(), which asserts that the service exists.
    // The test without a game asks IsInit() instead.
    static CommonService* common() { return GameManager::getInstance()->getCommonSvc(); }
    static bool musicPaused() { return engine::AudioEngine::getInstance()->getState().musicPaused; }

    // Constructing this object is what registers it as the running application, as the launch and
    // start hook tests confirm.
    AppDelegate app_;
    std::vector<std::string> names_;
    std::vector<std::string> events_;
};

TEST_F(AppDelegateTest, LaunchSetsUpTheViewTheClockAndTheSearchPaths) {
    ASSERT_EQ(engine::Application::getInstance(), &app_);
    // No view exists at this point, so launch has to create one, under the name checked below.
    ASSERT_TRUE(app_.launch());
    engine::Director* d = director();
    engine::GLView* view = d->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "gorble");
    EXPECT_FALSE(d->isDisplayStats());
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30.0);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(640, 1136));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
    // The bits are compared in the order red, green, blue, alpha, depth, stencil: 8 for each
    // colour channel and for alpha, 24 for depth and 8 for stencil.
    const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ(std::vector<int>({attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                                attrs.depthBits, attrs.stencilBits}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
    const std::vector<std::string> expected = {"csb",
                                               "csb/android_share",
                                               "csb/old",
                                               "csb/main_ui",
                                               "csb/sd_chara",
                                               "csb/story",
                                               "csb/cut",
                                               "csb/data_migration",
                                               "sound/bgm",
                                               "sound/se",
                                               "housewall",
                                               "housewall/images",
                                               "housewall/font",
                                               "material"};
    std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_EQ(paths.size(), expected.size());
    // The stored paths may carry a prefix, so each is matched by containment, but position by
    // position. The order counts because search paths are tried from first to last.
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_NE(paths[i].find(expected[i]), std::string::npos) << paths[i] << " / " << expected[i];
    EXPECT_TRUE(NativeExt::AdNativeBridge::hasAdCallBack());

    // the first scene: a plain holder with the start-up screen as its only child
    d->step(0.f);
    engine::Scene* running = d->getRunningScene();
    ASSERT_NE(running, nullptr);
    // The start-up screen is a child of the running scene and not the scene itself, so code that
    // casts the running scene to SceneVane gets null at this stage.
    EXPECT_EQ(dynamic_cast<SceneVane*>(running), nullptr);
    ASSERT_EQ(running->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<LogoScene*>(running->getChildren().front()), nullptr);
}

TEST_F(AppDelegateTest, LaunchKeepsAViewTheHostMadeAndCreatesEveryPlayerTable) {
    auto* view = engine::GLView::create("host view");
    // The frame is 1080 x 1920, yet the design size still has to come out as 640 x 1136: launch
    // configures a host's view without replacing it.
    view->setFrameSize(1080, 1920);
    director()->setOpenGLView(view);
    ASSERT_TRUE(app_.launch());
    EXPECT_EQ(director()->getOpenGLView(), view);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(640, 1136));

    // Two tables start with one row each, the player's own and the data migration one; the others
    // listed here exist but are empty.
    EXPECT_EQ(PlayerDAO<PlayerEntity>::getInstance()->countAlldata(), 1);
    EXPECT_EQ(PlayerDAO<PlayerDataMigrationEntity>::getInstance()->countAlldata(), 1);
    EXPECT_EQ(PlayerDAO<PlayerGivingFoodEntity>::getInstance()->countAlldata(), 0);
    EXPECT_EQ(PlayerDAO<PlayerMogEntity>::getInstance()->countAlldata(), 0);
    EXPECT_EQ(PlayerDAO<PlayerRankingEntity>::getInstance()->countAlldata(), 0);
    EXPECT_EQ(PlayerDAO<PlayerEatFoodEntity>::getInstance()->countAlldata(), 0);
    EXPECT_EQ(PlayerDAO<PlayerCostumeEntity>::getInstance()->countAlldata(), 0);
}

TEST_F(AppDelegateTest, LaunchAddsTheColumnsAnOlderFileLacksBeforeTheFirstScreenReadsIt) {
    const std::string path = DatabaseFile::defaultPath();
    sqlite3* db = nullptr;
    // Opened through the same helper as the later check, so both work on one file with the same
    // key handling.
    ASSERT_EQ(DatabaseFile::openKeyed(path, &db), SQLITE_OK);
    // Imitates an older file: the player table has just its id column and already holds row 1.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE player (id INTEGER PRIMARY KEY NOT NULL);"
                           "INSERT INTO player (id) VALUES (1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // This connection is closed before launch so that it cannot hold a lock on the file while
    // columns are being added.
    sqlite3_close(db);

    ASSERT_TRUE(app_.launch());
    db = nullptr;
    ASSERT_EQ(DatabaseFile::openKeyed(path, &db), SQLITE_OK);
    int columns = 0;
    sqlite3_exec(
        db, "PRAGMA table_info(player);",
        [](void* n, int, char**, char**) {
            ++*static_cast<int*>(n);
            return 0;
        },
        &columns, nullptr);
    sqlite3_close(db);
    // The table began with one column, so more than 10 shows that launch extended it. The row
    // count of 1 below shows that the old row was kept and no second one added.
    EXPECT_GT(columns, 10);
    EXPECT_EQ(PlayerDAO<PlayerEntity>::getInstance()->countAlldata(), 1);
}

TEST_F(AppDelegateTest, BackgroundBeforeTheGameIsInitialisedOnlyStopsAndPauses) {
    auto* view = engine::GLView::create("test");
    director()->setOpenGLView(view);
    addListeners();
    writeFile("sound/bgm/bgm_main.mp3", "music");
    engine::FileUtils::getInstance()->addSearchPath("sound/bgm");
    engine::AudioEngine::getInstance()->playBackgroundMusic("bgm_main.mp3", true);

    app_.enterBackground();
    EXPECT_FALSE(director()->isAnimating());
    // A stopped director refuses to run a frame and returns false, even when it is stepped by
    // hand.
    EXPECT_FALSE(director()->step(1.f / 30.f));
    EXPECT_TRUE(musicPaused());
    EXPECT_EQ(events_, std::vector<std::string>{EVENT_CUSTOM_STOP_COMMON_SCHEDULER});
    // Going to the background must not bring the game manager to life as a side effect.
    EXPECT_FALSE(GameManager::IsInit());

    app_.enterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FALSE(musicPaused());
    // The feeding field event is sent even without a game, but the common scheduler's start event
    // is not.
    EXPECT_EQ(events_, (std::vector<std::string>{EVENT_CUSTOM_STOP_COMMON_SCHEDULER,
                                                 "EVENT_COME_TO_FOREGROUND_GIVINGFOOD_FIELD"}));
}

TEST_F(AppDelegateTest, ReturnProbesOnceAsksTheTimeAndStartsTheScreensAfterTheAnswer) {
    apitest::LoopbackServer server;
    server.server().Get(
        "/prd/version.json.encrypted.zip",
        [](const httplib::Request&, httplib::Response& res) { res.set_content("zip", "application/zip"); });
    server.server().Get("/api/st", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("bad", "text/plain");
    });
    server.start();
    // Both hosts are redirected before the game is initialised, replacing the closed port from
    // SetUp.
    AppSettings::getInstance()->setStorageHost(server.url(""));
    AppSettings::getInstance()->setTimeHost(server.url(""));
    initialisedGame();
    // Both flags start at the opposite of their expected end values, so the checks below can pass
    // only if the return to the foreground changed them.
    common()->setAirPlaneModeFlg(true);
    GameManager::getInstance()->getGivingFoodSvc()->setIsSuperMogTimeEffect(false);

    app_.enterBackground();
    EXPECT_TRUE(common()->getInBgFlg());
    EXPECT_TRUE(musicPaused());
    app_.enterForeground();
    EXPECT_FALSE(common()->getInBgFlg());
    // a second return without a background in between sends nothing
    app_.enterForeground();

    // The replies are handled on the main-thread queue, so the start event can appear only while
    // this pump runs.
    ASSERT_TRUE(apitest::pumpUntil(
        [&] { return std::count(events_.begin(), events_.end(), EVENT_CUSTOM_START_COMMON_SCHEDULER) > 0; }));
    EXPECT_FALSE(common()->getAirPlaneModeFlg());
    EXPECT_TRUE(GameManager::getInstance()->getGivingFoodSvc()->getIsSuperMogTimeEffect());
    // the undecipherable time reply counts as clocks that disagree
    EXPECT_TRUE(common()->getIsExistDiffServerTime());
    const auto seen = server.seen();
    // The server's log is counted by path: two returns to the foreground, but one probe and one
    // time request.
    EXPECT_EQ(std::count_if(
                  seen.begin(), seen.end(),
                  [](const apitest::SeenRequest& r) { return r.path == "/prd/version.json.encrypted.zip"; }),
              1);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const apitest::SeenRequest& r) { return r.path == "/api/st"; }),
              1);
    // the feeding field hears every return at once; the screens restart only after the answer
    const std::vector<std::string> order(events_.begin(), events_.begin() + 3);
    // The first three entries are the stop and one event for each return, so the start event
    // waited for above can come fourth at the earliest.
    EXPECT_EQ(order, (std::vector<std::string>{EVENT_CUSTOM_STOP_COMMON_SCHEDULER,
                                               "EVENT_COME_TO_FOREGROUND_GIVINGFOOD_FIELD",
                                               "EVENT_COME_TO_FOREGROUND_GIVINGFOOD_FIELD"}));
}

// The hosts still point at the closed port from SetUp, so both the probe and the time request fail
// to connect.
TEST_F(AppDelegateTest, OfflineReturnSetsTheOfflineFlagAndStillStartsTheScreens) {
    initialisedGame();
    app_.enterBackground();
    app_.enterForeground();
    // The start event and the offline flag may be set in different passes of the pump, so the wait
    // asks for both.
    ASSERT_TRUE(apitest::pumpUntil([&] {
        return std::count(events_.begin(), events_.end(), EVENT_CUSTOM_START_COMMON_SCHEDULER) > 0 &&
               common()->getAirPlaneModeFlg();
    }));
    // A time request that fails is treated like an unreadable answer: the clocks count as
    // different.
    EXPECT_TRUE(common()->getIsExistDiffServerTime());
}

// The background hook's work on an initialised game, seen from the Java side and the file:
// the video refill when due, the save, the reminders when allowed, then the analytics event.
class AppDelegateJavaTest : public AppDelegateTest {
protected:
    void SetUp() override {
        // The Java side has to be running before the base set-up, so that native calls made from
        // there on have somewhere to go.
        ASSERT_TRUE(nativetest::startJavaSide());
        AppDelegateTest::SetUp();
    }
    void TearDown() override {
        // Calls still under way are allowed to finish before the recordings are cleared and the
        // game is destroyed.
        testjvm::awaitIdle();
        testjvm::reset();
        AppDelegateTest::TearDown();
    }
    // Reads row 1 straight from the table, past the game manager's copy in memory, so it shows
    // only what has really been saved.
    static PlayerEntity storedPlayer() {
        PlayerEntity p;
        PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, p);
        return p;
    }
};

TEST_F(AppDelegateJavaTest, BackgroundRefillsSavesRemindsThenReports) {
    // One round of the background hook: the player's reminder setting, the clock state and the
    // exact Java calls expected, in order.
    struct Case {
        const char* what;
        int enablePush;
        bool clockDiffers;  // no refill while the clock cannot be trusted
        std::vector<std::string> calls;
    };
    // The third case differs from the first only in the clock. It expects the same Java calls,
    // because a doubtful clock holds back the refill but not the reminders.
    const std::vector<Case> cases = {
        {"reminders allowed",
         1,
         false,
         {"onRegisterNotificationOnce", "onRegisterNotificationOnce", "trackInAppActivity|abandonment|feed"}},
        {"reminders refused", 0, false, {"trackInAppActivity|abandonment|feed"}},
        {"clock differs",
         1,
         true,
         {"onRegisterNotificationOnce", "onRegisterNotificationOnce", "trackInAppActivity|abandonment|feed"}},
    };
    initialisedGame();
    SystemEntity system = GameManager::getInstance()->getSystemEntity();
    // A refill raises the available videos to this daily maximum, so a count of 0 becomes 3 when
    // it is due.
    system.max_daily_play_video_ad_count = 3;
    GameManager::getInstance()->setSystemEntity(system);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager* gm = GameManager::getInstance();
        // Taken before the hook runs, so it is a lower bound for any time the hook stores.
        const long now = QVUtils::TimeUtil::getNow();
        PlayerEntity p = gm->getPlayerEntity();
        p.enable_push = c.enablePush;
        p.grade = 7;  // only in memory until the save
        p.available_video_count = 0;
        // Two days back, 2 * 24 * 3600 = 172800 seconds, makes the refill due in every case. In
        // the third, the clock flag alone holds it back.
        p.last_played_at = static_cast<std::int32_t>(now - 2 * 24 * 3600);
        gm->setPlayerEntity(p);
        common()->setIsExistDiffServerTime(c.clockDiffers);
        common()->setCurrScreenName("feed");
        common()->setInBgFlg(false);
        // Drops what the set-up or the previous round's return to the foreground recorded, so the
        // list holds this round's calls only.
        testjvm::reset();

        app_.enterBackground();
        ASSERT_TRUE(testjvm::awaitIdle());
        std::vector<std::string> calls;
        // Registration calls are recorded with their arguments, so anything starting with that
        // name is cut down to it. The analytics call is kept whole and its values are compared
        // too.
        for (const std::string& call : testjvm::recorded())
            calls.push_back(call.rfind("onRegisterNotificationOnce", 0) == 0 ? "onRegisterNotificationOnce"
                                                                             : call);
        EXPECT_EQ(calls, c.calls);
        const PlayerEntity stored = storedPlayer();
        EXPECT_EQ(stored.grade, 7);
        if (c.clockDiffers) {
            EXPECT_EQ(stored.available_video_count, 0);
        } else {
            EXPECT_EQ(stored.available_video_count, 3);
            // A refill also stamps the time of play. It may be later than now if the second ticks
            // over in between, so equality is not required.
            EXPECT_GE(stored.last_played_at, now);
        }
        EXPECT_TRUE(common()->getInBgFlg());
        p.grade = 1;
        gm->setPlayerEntity(p);
        // Restarts the director and the music, so that the next round goes to the background from
        // a running game.
        app_.enterForeground();
    }
}

// Only the address is built and nothing is sent. Chinese switches to the other host and also puts
// /json/gorble in front of the shared path.
TEST_F(AppDelegateTest, ProbeUrlFollowsTheDeviceLanguage) {
    AppSettings::getInstance()->setStorageHost("https://storage.example");
    AppSettings::getInstance()->setStorageHostCn("http://cn.example");
    EXPECT_EQ(AppDelegate::connectivityProbeUrl(), "https://storage.example/prd/version.json.encrypted.zip");
    engine::Device::setCurrentLanguage(engine::LanguageType::Chinese);
    EXPECT_EQ(AppDelegate::connectivityProbeUrl(),
              "http://cn.example/json/gorble/prd/version.json.encrypted.zip");
}

// Both calls must return the same object; a second application created by the hook would show up
// as a different pointer.
TEST_F(AppDelegateTest, StartHookCreatesTheApplicationOnce) {
    // the fixture's object is the registered one
    EXPECT_EQ(gorble_app_init(), &app_);
    EXPECT_EQ(gorble_app_init(), &app_);
}

}  // namespace

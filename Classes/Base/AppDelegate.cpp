/*
 * Starts the game and carries it through pauses. The start hook supplies the application object;
 * launch then sets up the view, file reading and player tables before the first scene runs. Going
 * to the background stops the frame loop, saves the player data and leaves a mark in the common
 * service. The return step acts on that mark by sending a connectivity probe and a server time
 * request. Their callbacks look the common service up again, and the time answer also sends the
 * event that starts the common scheduler.
 */
#include "Base/AppDelegate.h"

#include "Base/ApiCenter.h"
#include "Base/FileScramble.h"
#include "Base/GameEvents.h"
#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Native/CommonNativeBridge.h"
#include "Scene/LogoScene.h"
#include "Service/CommonService.h"
#include "Service/GivingFoodService.h"
#include "Utils/AppSettings.h"
#include "Utils/QVServerTimeUtil.h"
#include "engine/base/Log.h"
#include "engine/device/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"

namespace {

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

// The common service of an initialised game, else null.
CommonService* commonService() {
    // Asked before getInstance, so the manager is not touched until the game is initialised.
    if (!GameManager::IsInit()) return nullptr;
    GameManager* manager = GameManager::getInstance();
    return manager ? manager->getCommonSvc() : nullptr;
}

}  // namespace

extern "C" engine::Application* gorble_app_init() {
    engine::androidLog(engine::LogPriority::Debug, "main", "gorble_app_init: starting the application");
    if (engine::Application* existing = engine::Application::getInstance()) return existing;
    // The pointer is not stored here; a later call finds the object through
    // engine::Application::getInstance.
    return new AppDelegate();
}

const std::vector<std::string>& AppDelegate::searchPaths() {
    // Built at the first call and shared by later ones, so callers may hold on to the returned
    // reference.
    static const std::vector<std::string> paths = {
        "csb",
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
        "material",
    };
    return paths;
}

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    // Set on the GLView class, not on an instance, so no view has to exist yet.
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    // A view already set on the director is kept; otherwise one is made, so the design size below
    // has a view to act on.
    if (!view) {
        view = engine::GLView::create(kViewName);
        director->setOpenGLView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(kAnimationInterval);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);

    // Installed before the search paths and the first scene, so files that launch reads from here
    // on are read with the filter in place.
    FileScramble::installReadFilter();
    engine::FileUtils::getInstance()->setSearchPaths(searchPaths());

    // Runs before runWithScene, so table creation comes ahead of any scene code.
    initSqlite();
    CommonService::setAdCB();

    engine::Scene* holder = engine::Scene::create();
    LogoScene* logo = LogoScene::create();
    // If either part is null, no scene is run and the error is logged, yet launch still returns
    // true to the engine.
    if (holder && logo) {
        holder->addChild(logo);
        director->runWithScene(holder);
    } else {
        engine::androidLog(engine::LogPriority::Error, "main", "the start-up screen could not be built");
    }
    return true;
}

void AppDelegate::initSqlite() {
    // Each entity type has its own PlayerDAO instantiation, so a new player entity needs a line
    // here to get its table at launch.
    PlayerDAO<PlayerEntity>::getInstance()->createTable();
    PlayerDAO<PlayerGivingFoodEntity>::getInstance()->createTable();
    PlayerDAO<PlayerMogEntity>::getInstance()->createTable();
    PlayerDAO<PlayerRankingEntity>::getInstance()->createTable();
    PlayerDAO<PlayerEatFoodEntity>::getInstance()->createTable();
    PlayerDAO<PlayerCostumeEntity>::getInstance()->createTable();
    PlayerDAO<PlayerDataMigrationEntity>::getInstance()->createTable();
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    dispatcher()->dispatchCustomEvent(EVENT_CUSTOM_STOP_COMMON_SCHEDULER);
    // Null before the game is initialised; then only the animation, the scheduler event and the
    // music are handled.
    CommonService* common = commonService();
    if (common) {
        // Comes before savePlayerData, so any player data it changes goes into the same save.
        common->recoverVideoCountIfPossible();
        GameManager::getInstance()->savePlayerData();
        common->registLocalPush();
        // The return step tests this mark and clears it, so one trip to the background leads to
        // one probe and one time request.
        common->setInBgFlg(true);
    }
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    if (common)
        NativeExt::CommonNativeBridge::trackInAppActivity("abandonment", common->getCurrScreenName().c_str());
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    CommonService* common = commonService();
    // Without the service or its mark no request goes out, but the field event and the music below
    // still run.
    if (common && common->getInBgFlg()) {
        common->setInBgFlg(false);
        sendConnectivityProbe();
        // The scheduler stopped on the way out stays stopped until onServerTime is called with the
        // answer.
        QVServerTimeUtil::getInstance()->getDiffFromServerTime(&AppDelegate::onServerTime,
                                                               kServerTimeConnectTimeout);
    }
    dispatcher()->dispatchCustomEvent("EVENT_COME_TO_FOREGROUND_GIVINGFOOD_FIELD");
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}

std::string AppDelegate::connectivityProbeUrl() {
    const AppSettings* settings = AppSettings::getInstance();
    // The two hosts keep the file under different paths, so the branches differ in more than the
    // host.
    if (GameManager::isChinese())
        return settings->getStorageHostCn() + "/json/gorble/prd/version.json.encrypted.zip";
    return settings->getStorageHost() + "/prd/version.json.encrypted.zip";
}

void AppDelegate::sendConnectivityProbe() {
    // Only the success of the request counts and the body is not read: a null or failed response
    // sets the airplane mode flag, a good one clears it.
    ApiCenter::getInstance()->getData(
        connectivityProbeUrl().c_str(),
        [](engine::network::HttpClient*, engine::network::HttpResponse* response) {
            // the game may have been reset while the probe was out
            if (CommonService* common = commonService())
                common->setAirPlaneModeFlg(!(response && response->isSucceed()));
        },
        true);
}

void AppDelegate::onServerTime(bool ok, long difference) {
    if (CommonService* common = commonService()) {
        common->onGetServerTime(ok, difference);
        common->checkExistDiffServerTime(difference);
        if (GivingFoodService* givingFood = GameManager::getInstance()->getGivingFoodSvc())
            givingFood->setIsSuperMogTimeEffect(true);
    }
    // Sent whether or not the time was obtained and even without a common service; tying it to
    // success would leave the scheduler stopped when the device is offline.
    dispatcher()->dispatchCustomEvent(EVENT_CUSTOM_START_COMMON_SCHEDULER);
}

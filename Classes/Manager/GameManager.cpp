/*
 * Builds up the game's state in stages and hands it to the store when saving. The constructor
 * reads the player row, and init then creates the services, caches master rows, takes over the
 * stored lists and starts the id counters, in an order where later steps rely on earlier ones.
 * Services are reached through the singleton and held by reference count, so replacing or clearing
 * one goes through its setter. Saving gathers copies of the player's data into one PlayerState and
 * passes on the store's result code.
 */
#include "Manager/GameManager.h"

#include <algorithm>
#include <new>

#include "Base/SoundManager.h"
#include "Manager/PlayerStateStore.h"
#include "Service/BannerService.h"
#include "Service/CommonService.h"
#include "Service/CostumeService.h"
#include "Service/DataMigrationService.h"
#include "Service/DigestService.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "Service/RankingService.h"
#include "Service/StoryService.h"
#include "Service/TutorialService.h"
#include "Service/WordService.h"
#include "engine/device/Device.h"
#include "engine/scene/Director.h"

GameManager* GameManager::instance_ = nullptr;
bool GameManager::initialized_ = false;

GameManager* GameManager::getInstance() {
    // If the allocation fails, the pointer stays null and the next call tries again.
    if (!instance_) instance_ = new (std::nothrow) GameManager();
    return instance_;
}

void GameManager::destroy() {
    // instance_ is still set while the destructor runs, so code that calls getInstance from there
    // gets this object and does not build a new one.
    delete instance_;
    instance_ = nullptr;
}

bool GameManager::IsInit() {
    return initialized_;
}

bool GameManager::isChinese() {
    return engine::Device::getCurrentLanguage() == engine::LanguageType::Chinese;
}

bool GameManager::isJapanese() {
    return engine::Device::getCurrentLanguage() == engine::LanguageType::Japanese;
}

GameManager::GameManager() {
    // The player row is read here and not in init, so running init again keeps the player record
    // held in memory.
    PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, player_);
}

GameManager::~GameManager() {
    releaseServices();
    initialized_ = false;
}

// Passing null to a setter drops the manager's reference and leaves the pointer null, so this can
// run more than once.
void GameManager::releaseServices() {
    setCommonSvc(nullptr);
    setGivingFoodSvc(nullptr);
    setOrbSvc(nullptr);
    setDigestSvc(nullptr);
    setWordSvc(nullptr);
    setStorySvc(nullptr);
    setCostumeSvc(nullptr);
    setBannerSvc(nullptr);
    setTutorialSvc(nullptr);
    setRankingSvc(nullptr);
}

void GameManager::setCommonSvc(CommonService* svc) {
    engine::assignRef(commonSvc_, svc);
}
void GameManager::setGivingFoodSvc(GivingFoodService* svc) {
    engine::assignRef(givingFoodSvc_, svc);
}
void GameManager::setOrbSvc(OrbService* svc) {
    engine::assignRef(orbSvc_, svc);
}
void GameManager::setDigestSvc(DigestService* svc) {
    engine::assignRef(digestSvc_, svc);
}
void GameManager::setWordSvc(WordService* svc) {
    engine::assignRef(wordSvc_, svc);
}
void GameManager::setStorySvc(StoryService* svc) {
    engine::assignRef(storySvc_, svc);
}
void GameManager::setCostumeSvc(CostumeService* svc) {
    engine::assignRef(costumeSvc_, svc);
}
void GameManager::setBannerSvc(BannerService* svc) {
    engine::assignRef(bannerSvc_, svc);
}
void GameManager::setTutorialSvc(TutorialService* svc) {
    engine::assignRef(tutorialSvc_, svc);
}
void GameManager::setRankingSvc(RankingService* svc) {
    engine::assignRef(rankingSvc_, svc);
}

// The player record, the data-transfer record and the loaded maximum ids keep their values.
void GameManager::deletePlayerData() {
    givingFoodList_.clear();
    rankingList_.clear();
    mogList_.clear();
    eatFoodList_.clear();
    costumeList_.clear();
}

void GameManager::init() {
    // Emptied before the services are created, so a service that looks at the lists during its own
    // init finds nothing left from an earlier run.
    deletePlayerData();

    // each create() runs the service's init; a failed one gives null
    setCommonSvc(CommonService::create());
    setGivingFoodSvc(GivingFoodService::create());
    setOrbSvc(OrbService::create());
    setDigestSvc(DigestService::create());
    setWordSvc(WordService::create());
    setStorySvc(StoryService::create());
    setCostumeSvc(CostumeService::create());
    setBannerSvc(BannerService::create());
    setTutorialSvc(TutorialService::create());
    setRankingSvc(RankingService::create());

    SqliteDAOTmpl<VersionInfoEntity>::getInstance()->getEntityDataById(1, versionInfo_);
    SqliteDAOTmpl<ApplicationEntity>::getInstance()->getEntityDataById(1, application_);
    // Depends on the grade in the player record, which the constructor has already loaded.
    SqliteDAOTmpl<GradeEntity>::getInstance()->getEntityDataById(player_.grade, grade_);
    SqliteDAOTmpl<GivingFoodParameterEntity>::getInstance()->getEntityDataById(1, givingFoodParameter_);
    SqliteDAOTmpl<DigestParameterEntity>::getInstance()->getEntityDataById(1, digestParameter_);
    SqliteDAOTmpl<SystemEntity>::getInstance()->getEntityDataById(1, system_);
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, systemWord_);

    PlayerState lists;
    // Handed in with its current value, because the record is moved back below whatever loadLists
    // did with it.
    lists.dataMigration = dataMigration_;
    PlayerStateStore::loadLists(lists);
    givingFoodList_ = std::move(lists.givingFoods);
    mogList_ = std::move(lists.mogs);
    rankingList_ = std::move(lists.rankings);
    eatFoodList_ = std::move(lists.eatFoods);
    dataMigration_ = std::move(lists.dataMigration);
    costumeList_ = std::move(lists.costumes);

    // Reset first, since init may run again and an old maximum would otherwise survive. Stored ids
    // 0, 1 and 4 give 4.
    loadedMaxGivingFoodId_ = -1;
    for (const auto& food : givingFoodList_)
        loadedMaxGivingFoodId_ = std::max(loadedMaxGivingFoodId_, food.id);
    loadedMaxMogId_ = -1;
    for (const auto& mog : mogList_) loadedMaxMogId_ = std::max(loadedMaxMogId_, mog.id);
    // the counters start above the loaded ids, so a new food or mog never takes a stored id
    if (givingFoodSvc_) givingFoodSvc_->initIdFromList();
    // The id counters are set here and not when the services are created, because the lists and
    // their maximum ids are not known until now.
    if (orbSvc_) orbSvc_->initIdFromList();

    SoundManager::getInstance()->setBackgroundMusicVolume(static_cast<float>(player_.bgm_volume));
    SoundManager::getInstance()->setEffectVolume(static_cast<float>(player_.se_volume));

    // Set before the call below, so code reached from there already sees the manager as
    // initialised.
    initialized_ = true;
    backFromTheBackground();
}

// Runs at the end of init as well as on a return to the app, so each part checks that its service
// exists.
void GameManager::backFromTheBackground() {
    if (commonSvc_) commonSvc_->onStartPlaying();
    // a takeover's "code used" request goes again until the service has accepted it
    if (DataMigrationService* transfer = DataMigrationService::getInstance())
        transfer->resendPendingCodeUses();
}

int GameManager::savePlayerData() {
    // Food ids are renumbered before the list is copied, so the saved rows carry the new ids.
    // Without the service they become list positions: 3, 7 and 9 turn into 0, 1 and 2.
    if (givingFoodSvc_) {
        givingFoodSvc_->renumberIds();
    } else {
        for (std::size_t i = 0; i < givingFoodList_.size(); ++i)
            givingFoodList_[i].id = static_cast<std::int32_t>(i);
    }
    // The store works on copies, so nothing it adjusts for writing reaches the lists in memory.
    PlayerState state;
    state.player = player_;
    state.givingFoods = givingFoodList_;
    state.rankings = rankingList_;
    state.mogs = mogList_;
    state.eatFoods = eatFoodList_;
    state.costumes = costumeList_;
    state.dataMigration = dataMigration_;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return PlayerStateStore::save(state, win.width, win.height);
}

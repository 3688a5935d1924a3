#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DataModel/Entity/AllEntities.h"

class CommonService;
class GivingFoodService;
class OrbService;
class DigestService;
class WordService;
class StoryService;
class CostumeService;
class BannerService;
class TutorialService;
class RankingService;

// The game's state while the app runs: the services, cached master rows, the player record,
// the five player lists and the data-transfer record.
//
// Everything copies in and out: a getter returns a copy, a setter replaces the whole value.
// Only savePlayerData writes the player tables; the constructor (player row) and init
// (master rows, lists) are the only reads. Process-wide singleton, main thread only.
class GameManager final {
public:
    // Screen ids as the screens' move calls use them; the manager only keeps the value.
    enum SceneInfo : int {
        kSceneLogo = 0,
        kSceneGivingFood = 2,
        kSceneOrbFood = 3,
        kSceneCloset = 4,
        kSceneStory = 5,
        kSceneRanking = 6,
        kSceneGacha = 7,
        kSceneDataMigration = 8,
    };

    // The singleton, built on first use (the constructor reads player row 1); null only when
    // it cannot be allocated.
    static GameManager* getInstance();
    // Deletes the singleton when there is one; the next getInstance builds a new manager that
    // reads the player row again.
    static void destroy();
    // True from the end of init until the manager is destroyed.
    static bool IsInit();
    // Device language as the engine reports it.
    static bool isChinese();
    static bool isJapanese();

    // Creates the services, caches the master rows, loads the player lists and the
    // data-transfer record, sets the sound volumes, marks the manager initialised and starts a
    // period of play. May run again on the same manager: the lists are loaded afresh.
    void init();
    // Empties the five player lists in memory; the database is untouched.
    void deletePlayerData();
    // Starts a period of play through the common service (nothing without one) and sends
    // again a takeover's "code used" request that the service has not accepted yet.
    void backFromTheBackground();
    // Writes the player row, every player list and the data-transfer row in one transaction:
    // either all of this save is stored or the previous save stays whole. Mogs or foods whose
    // place is not a number are written at (window width x 0.5, window height x 1.5); the lists
    // in memory keep their values. Returns 0, or the SQLite code of the failure (nothing of
    // this save stored).
    int savePlayerData();

    // --- services (the manager holds one reference on each; setting the pointer already held
    // changes nothing, another one releases the old) --------------------------------------
    virtual CommonService* getCommonSvc() const { return commonSvc_; }
    virtual void setCommonSvc(CommonService* svc);
    virtual GivingFoodService* getGivingFoodSvc() const { return givingFoodSvc_; }
    virtual void setGivingFoodSvc(GivingFoodService* svc);
    virtual OrbService* getOrbSvc() const { return orbSvc_; }
    virtual void setOrbSvc(OrbService* svc);
    virtual DigestService* getDigestSvc() const { return digestSvc_; }
    virtual void setDigestSvc(DigestService* svc);
    virtual WordService* getWordSvc() const { return wordSvc_; }
    virtual void setWordSvc(WordService* svc);
    virtual StoryService* getStorySvc() const { return storySvc_; }
    virtual void setStorySvc(StoryService* svc);
    virtual CostumeService* getCostumeSvc() const { return costumeSvc_; }
    virtual void setCostumeSvc(CostumeService* svc);
    virtual BannerService* getBannerSvc() const { return bannerSvc_; }
    virtual void setBannerSvc(BannerService* svc);
    virtual TutorialService* getTutorialSvc() const { return tutorialSvc_; }
    virtual void setTutorialSvc(TutorialService* svc);
    virtual RankingService* getRankingSvc() const { return rankingSvc_; }
    virtual void setRankingSvc(RankingService* svc);

    // --- cached master rows (init fills version_info, application, grade of the player's
    // grade, giving_food_parameter, digest_parameter, system and system_word) ----------------
    virtual VersionInfoEntity getVersionInfoEntity() const { return versionInfo_; }
    virtual void setVersionInfoEntity(VersionInfoEntity v) { versionInfo_ = std::move(v); }
    virtual ApplicationEntity getApplicationEntity() const { return application_; }
    virtual void setApplicationEntity(ApplicationEntity v) { application_ = std::move(v); }
    virtual GradeEntity getGradeEntity() const { return grade_; }
    virtual void setGradeEntity(GradeEntity v) { grade_ = std::move(v); }
    virtual FoodEntity getFoodEntity() const { return food_; }
    virtual void setFoodEntity(FoodEntity v) { food_ = std::move(v); }
    virtual FoodUnlockConditionEntity getFoodUnlockConditionEntity() const { return foodUnlockCondition_; }
    virtual void setFoodUnlockConditionEntity(FoodUnlockConditionEntity v) {
        foodUnlockCondition_ = std::move(v);
    }
    virtual GivingFoodParameterEntity getGivingFoodParameterEntity() const { return givingFoodParameter_; }
    virtual void setGivingFoodParameterEntity(GivingFoodParameterEntity v) {
        givingFoodParameter_ = std::move(v);
    }
    virtual MogEntity getMogEntity() const { return mog_; }
    virtual void setMogEntity(MogEntity v) { mog_ = std::move(v); }
    virtual DigestParameterEntity getDigestParameterEntity() const { return digestParameter_; }
    virtual void setDigestParameterEntity(DigestParameterEntity v) { digestParameter_ = std::move(v); }
    virtual CostumeEntity getCostumeEntity() const { return costume_; }
    virtual void setCostumeEntity(CostumeEntity v) { costume_ = std::move(v); }
    virtual GachaEntity getGachaEntity() const { return gacha_; }
    virtual void setGachaEntity(GachaEntity v) { gacha_ = std::move(v); }
    virtual SystemEntity getSystemEntity() const { return system_; }
    virtual void setSystemEntity(SystemEntity v) { system_ = std::move(v); }
    virtual StageNameEntity getStageNameEntity() const { return stageName_; }
    virtual void setStageNameEntity(StageNameEntity v) { stageName_ = std::move(v); }
    virtual FoodNameEntity getFoodNameEntity() const { return foodName_; }
    virtual void setFoodNameEntity(FoodNameEntity v) { foodName_ = std::move(v); }
    virtual CharaTalkEatEntity getCharaTalkEatEntity() const { return charaTalkEat_; }
    virtual void setCharaTalkEatEntity(CharaTalkEatEntity v) { charaTalkEat_ = std::move(v); }
    virtual CharaTalkRandomEntity getCharaTalkRandomEntity() const { return charaTalkRandom_; }
    virtual void setCharaTalkRandomEntity(CharaTalkRandomEntity v) { charaTalkRandom_ = std::move(v); }
    virtual SystemWordEntity getSystemWordEntity() const { return systemWord_; }
    virtual void setSystemWordEntity(SystemWordEntity v) { systemWord_ = std::move(v); }
    virtual TutorialEntity getTutorialEntity() const { return tutorial_; }
    virtual void setTutorialEntity(TutorialEntity v) { tutorial_ = std::move(v); }
    virtual StoryDetailEntity getStoryDetailEntity() const { return storyDetail_; }
    virtual void setStoryDetailEntity(StoryDetailEntity v) { storyDetail_ = std::move(v); }
    virtual BannerImageEntity getBannerImageEntity() const { return bannerImage_; }
    virtual void setBannerImageEntity(BannerImageEntity v) { bannerImage_ = std::move(v); }
    virtual BannerInfoEntity getBannerInfoEntity() const { return bannerInfo_; }
    virtual void setBannerInfoEntity(BannerInfoEntity v) { bannerInfo_ = std::move(v); }

    // --- player state -----------------------------------------------------------------------
    virtual PlayerEntity getPlayerEntity() const { return player_; }
    virtual void setPlayerEntity(PlayerEntity v) { player_ = std::move(v); }
    virtual std::vector<PlayerGivingFoodEntity> getGivingFoodList() const { return givingFoodList_; }
    virtual void setGivingFoodList(std::vector<PlayerGivingFoodEntity> v) { givingFoodList_ = std::move(v); }
    // ranking_eat_count masked in memory (RankingEatCount)
    virtual std::vector<PlayerRankingEntity> getPlayerRankingList() const { return rankingList_; }
    virtual void setPlayerRankingList(std::vector<PlayerRankingEntity> v) { rankingList_ = std::move(v); }
    virtual std::vector<PlayerMogEntity> getMogList() const { return mogList_; }
    virtual void setMogList(std::vector<PlayerMogEntity> v) { mogList_ = std::move(v); }
    virtual std::vector<PlayerEatFoodEntity> getEatFoodList() const { return eatFoodList_; }
    virtual void setEatFoodList(std::vector<PlayerEatFoodEntity> v) { eatFoodList_ = std::move(v); }
    virtual std::vector<PlayerCostumeEntity> getCostumeList() const { return costumeList_; }
    virtual void setCostumeList(std::vector<PlayerCostumeEntity> v) { costumeList_ = std::move(v); }
    virtual PlayerDataMigrationEntity getPlayerDataMigrationEntity() const { return dataMigration_; }
    virtual void setPlayerDataMigrationEntity(PlayerDataMigrationEntity v) { dataMigration_ = std::move(v); }
    virtual SceneInfo getSceneInfo() const { return sceneInfo_; }
    virtual void setSceneInfo(SceneInfo v) { sceneInfo_ = v; }

    // Largest id of the lists as init loaded them (-1 for an empty list): the services start
    // their id counters above these so a new record never takes a stored record's id.
    std::int32_t getLoadedMaxGivingFoodId() const { return loadedMaxGivingFoodId_; }
    std::int32_t getLoadedMaxMogId() const { return loadedMaxMogId_; }

    // Ranking popups already shown in this run (read and written by the ranking service).
    bool getIsShowRankingPopStart() const { return isShowRankingPopStart_; }
    void setIsShowRankingPopStart(bool v) { isShowRankingPopStart_ = v; }
    bool getIsShowRankingPopResult() const { return isShowRankingPopResult_; }
    void setIsShowRankingPopResult(bool v) { isShowRankingPopResult_ = v; }

    // Shown by the debug menu only.
    float getFoodGenerateSpeedRate() const { return foodGenerateSpeedRate_; }
    float getDigestSpeedRate() const { return digestSpeedRate_; }
    bool getIsShowCostumeInfo() const { return isShowCostumeInfo_; }

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

private:
    GameManager();
    ~GameManager();

    void releaseServices();

    static GameManager* instance_;
    static bool initialized_;

    CommonService* commonSvc_ = nullptr;
    GivingFoodService* givingFoodSvc_ = nullptr;
    OrbService* orbSvc_ = nullptr;
    DigestService* digestSvc_ = nullptr;
    WordService* wordSvc_ = nullptr;
    StoryService* storySvc_ = nullptr;
    CostumeService* costumeSvc_ = nullptr;
    BannerService* bannerSvc_ = nullptr;
    TutorialService* tutorialSvc_ = nullptr;
    RankingService* rankingSvc_ = nullptr;

    VersionInfoEntity versionInfo_;
    ApplicationEntity application_;
    GradeEntity grade_;
    FoodEntity food_;
    FoodUnlockConditionEntity foodUnlockCondition_;
    GivingFoodParameterEntity givingFoodParameter_;
    MogEntity mog_;
    DigestParameterEntity digestParameter_;
    CostumeEntity costume_;
    GachaEntity gacha_;
    SystemEntity system_;
    StageNameEntity stageName_;
    FoodNameEntity foodName_;
    CharaTalkEatEntity charaTalkEat_;
    CharaTalkRandomEntity charaTalkRandom_;
    SystemWordEntity systemWord_;
    TutorialEntity tutorial_;
    StoryDetailEntity storyDetail_;
    BannerImageEntity bannerImage_;
    BannerInfoEntity bannerInfo_;

    PlayerEntity player_;
    std::vector<PlayerGivingFoodEntity> givingFoodList_;
    std::vector<PlayerRankingEntity> rankingList_;
    std::vector<PlayerMogEntity> mogList_;
    std::vector<PlayerEatFoodEntity> eatFoodList_;
    std::vector<PlayerCostumeEntity> costumeList_;
    PlayerDataMigrationEntity dataMigration_;
    SceneInfo sceneInfo_ = kSceneGivingFood;

    std::int32_t loadedMaxGivingFoodId_ = -1;
    std::int32_t loadedMaxMogId_ = -1;

    bool isShowRankingPopStart_ = false;
    bool isShowRankingPopResult_ = false;

    float foodGenerateSpeedRate_ = 1.0f;
    float digestSpeedRate_ = 1.0f;
    bool isShowCostumeInfo_ = false;
};

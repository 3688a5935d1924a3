/*
 * Decides which foods appear on the field, where and how many, and keeps the record of those lying
 * there and those eaten. The list lives in the game manager: each change takes a copy, edits it
 * and sets the whole list back, so a copy held across another change would undo that change when
 * written. Ids come from the counter id_, set from the stored list at construction and again by
 * renumberIds. On a return to the field, the time away is turned into drawn foods until the limits
 * in canAddFood stop it, then the list is renumbered and the time stamp moved.
 */
#include "Service/GivingFoodService.h"

#include <algorithm>
#include <string>

#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Native/CommonNativeBridge.h"
#include "Service/CommonService.h"
#include "Service/CostumeService.h"
#include "Service/OrbService.h"
#include "Service/RankingService.h"
#include "Service/WholeSeconds.h"
#include "Utils/QVUtils.h"
#include "engine/scene/Director.h"

namespace {

using servicetime::wholeSeconds;

// A whole-number percent 0..99 for the band and threshold draws.
float percentDraw() {
    return static_cast<float>(static_cast<int>(QVUtils::MathUtil::getRandom_0_1() * 100.0f));
}

// Goes through the costume service when there is one; without it the row is read directly from the
// table.
CostumeEntity equippedCostume(GameManager* gm) {
    const int costumeId = gm->getPlayerEntity().equipment_costume_id;
    if (CostumeService* costumes = gm->getCostumeSvc()) return costumes->getCostumeInfo(costumeId);
    CostumeEntity costume;
    SqliteDAOTmpl<CostumeEntity>::getInstance()->getEntityDataById(costumeId, costume);
    return costume;
}

}  // namespace

GivingFoodService::GivingFoodService() {
    initIdFromList();
}

// Continues after the largest stored id, so a new food cannot share an id with one already lying
// there. An empty list starts the counter at 0 and the first food gets 1.
void GivingFoodService::initIdFromList() {
    int largest = 0;
    for (const PlayerGivingFoodEntity& food : GameManager::getInstance()->getGivingFoodList())
        largest = std::max(largest, static_cast<int>(food.id));
    id_ = largest;
}

// ---- food draw

int GivingFoodService::drawFoodId(const GradeEntity& row) {
    // Bands are closed above: r in (c(k-1), c(k)]; r = 0 lands in band 1 even when p1 is 0.
    const float r = percentDraw();
    // Running sums of the percents: 50, 30, 10, 5, 5 become 50, 80, 90, 95, 100. A draw of 50 is
    // still band 1 and 51 is band 2, so band 1 takes 51 of the hundred values and band 5 only 96
    // to 99.
    const float c1 = row.generate_food_percent_1;
    const float c2 = c1 + row.generate_food_percent_2;
    const float c3 = c2 + row.generate_food_percent_3;
    const float c4 = c3 + row.generate_food_percent_4;
    const float c5 = c4 + row.generate_food_percent_5;

    int result = 0;
    if (r <= c1) {
        result = row.generate_food_id_1;
    } else if (r <= c2) {
        result = row.generate_food_id_2;
    } else if (r <= c3) {
        result = row.generate_food_id_3;
        // During an active ranking event this band gives the event's food instead of the grade's
        // own. Without a ranking service the id is -1, which also keeps the pointer from being
        // used below.
        RankingService* ranking = GameManager::getInstance()->getRankingSvc();
        const int eventId = ranking ? ranking->getActiveRankingId() : -1;
        if (eventId >= 1) result = ranking->getRanking(eventId).foodId;
    } else if (r <= c4) {
        result = row.generate_food_id_4;
    } else if (r <= c5) {
        result = row.generate_food_id_5;
    }
    // Catches a band with no food set, an event food of 0 and a draw above the last sum when the
    // percents add up to less than 99.
    if (result == 0) result = row.generate_food_id_1;
    return result;
}

int GivingFoodService::getFoodId(int grade) {
    return getFoodIds(grade, 1).front();
}

// Each food gets one draw plus up to kMaxFoodRedraws more while the drawn food is locked. When all
// of them fail, the grade's first food is used without an unlock check. A count of 0 or less still
// yields one id, which getFoodId relies on when it takes the front.
std::vector<int> GivingFoodService::getFoodIds(int grade, int count) {
    // the rows cannot change between the draws: read once
    GradeEntity row;
    SqliteDAOTmpl<GradeEntity>::getInstance()->getEntityDataById(grade, row);
    std::vector<FoodUnlockConditionEntity> conditions;
    SqliteDAOTmpl<FoodUnlockConditionEntity>::getInstance()->getAllEntityDataList(conditions);
    const std::vector<PlayerEatFoodEntity> eaten = GameManager::getInstance()->getEatFoodList();
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(std::max(count, 1)));
    for (int n = 0; n < std::max(count, 1); ++n) {
        int foodId = row.generate_food_id_1;
        for (int attempt = 0; attempt <= kMaxFoodRedraws; ++attempt) {
            const int drawn = drawFoodId(row);
            if (isUnlocked(conditions, eaten, drawn)) {
                foodId = drawn;
                break;
            }
        }
        ids.push_back(foodId);
    }
    return ids;
}

bool GivingFoodService::canAddFood(int foodCount) {
    GameManager* gm = GameManager::getInstance();
    const GivingFoodParameterEntity param = gm->getGivingFoodParameterEntity();
    if (foodCount > param.food_count_max) return false;
    // Sets aside room for the mogs that the foods already lying there will bring. With
    // food_mog_max 100, 8 foods and 5 mogs each, the limit is 60: 59 mogs allow another food, 60
    // do not. The limit drops while super mog time raises the mogs per food. The product is taken
    // in 64 bits so it cannot overflow an int.
    const long long mogs = static_cast<long long>(gm->getMogList().size());
    const long long limit =
        static_cast<long long>(param.food_mog_max) - static_cast<long long>(foodCount) * getFoodAddMogCount();
    return mogs < limit;
}

bool GivingFoodService::canAddFoodUnlockCondition(int foodId) {
    std::vector<FoodUnlockConditionEntity> conditions;
    SqliteDAOTmpl<FoodUnlockConditionEntity>::getInstance()->getAllEntityDataList(conditions);
    return isUnlocked(conditions, GameManager::getInstance()->getEatFoodList(), foodId);
}

// Conditions for the same food are alternatives: if food 7 asks for 10 of food 3 or 2 of food 5,
// meeting either one opens it. A food without a condition row is open from the start.
bool GivingFoodService::isUnlocked(const std::vector<FoodUnlockConditionEntity>& conditions,
                                   const std::vector<PlayerEatFoodEntity>& eaten, int foodId) {
    bool hasCondition = false;
    for (const FoodUnlockConditionEntity& condition : conditions) {
        if (condition.food_id != foodId) continue;
        hasCondition = true;
        for (const PlayerEatFoodEntity& entry : eaten) {
            if (entry.id == condition.target_food_id && entry.eat_count >= condition.eat_count) return true;
        }
    }
    return !hasCondition;
}

bool GivingFoodService::canSatisfyGivingFoodVersion(int foodId) {
    FoodEntity food;
    SqliteDAOTmpl<FoodEntity>::getInstance()->getEntityDataById(foodId, food);
    return QVUtils::MasterUtil::isUnlockTargetAppVer(food.android_version,
                                                     NativeExt::CommonNativeBridge::getAppVersion());
}

engine::Vec2 GivingFoodService::getFoodGeneratePosition() {
    const float width = engine::Director::getInstance()->getWinSize().width;
    const float areaHeight =
        GameManager::getInstance()->getGivingFoodParameterEntity().giving_food_area_height;
    // Keeps 50 units free at both sides: a width of 640 gives x from 50 to 590. The y range starts
    // at 300 and is as tall as the area height from the parameters.
    const float x = 50.0f + QVUtils::MathUtil::getRandom_0_1() * (width - 50.0f - 50.0f);
    const float y = 300.0f + QVUtils::MathUtil::getRandom_0_1() * areaHeight;
    return {x, y};
}

// ---- foods for the time away

void GivingFoodService::addGivingFoodsWithTime(float interval) {
    GameManager* gm = GameManager::getInstance();
    const int grade = gm->getPlayerEntity().grade;
    long away = QVUtils::TimeUtil::getNow() - gm->getPlayerEntity().last_played_giving_food_scene_at;
    // The list is counted anew on each pass because addGivingFoodInfo has just made it longer.
    // That growth also ends the loop when the interval is 0 and the time never shrinks.
    while (canAddFood(static_cast<int>(gm->getGivingFoodList().size())) &&
           !(static_cast<float>(away) < interval)) {
        const engine::Vec2 position = getFoodGeneratePosition();
        addGivingFoodInfo(getFoodId(grade), position.x, position.y);
        away = wholeSeconds(static_cast<double>(away) - static_cast<double>(interval));
    }
    // Runs even when no food was added, so ids taken before this call are stale afterwards unless
    // mapped through the listener.
    renumberIds();
    PlayerEntity player = gm->getPlayerEntity();
    player.last_played_giving_food_scene_at = static_cast<std::int32_t>(QVUtils::TimeUtil::getNow());
    gm->setPlayerEntity(player);
}

// Uses a different interval from the return out of the background, which shares
// seconds_to_get_food with getTimeUntilFoodMax.
void GivingFoodService::backFromTheOtherScene() {
    addGivingFoodsWithTime(GameManager::getInstance()->getGivingFoodParameterEntity().food_generate_interval);
}

void GivingFoodService::backFromTheBackground() {
    addGivingFoodsWithTime(GameManager::getInstance()->getGivingFoodParameterEntity().seconds_to_get_food);
}

// ---- special foods

int GivingFoodService::getSpecialFood() {
    GameManager* gm = GameManager::getInstance();
    const GivingFoodParameterEntity param = gm->getGivingFoodParameterEntity();
    const CostumeEntity costume = equippedCostume(gm);
    const float r = percentDraw();
    // Both values are thresholds on one draw, and silver is not added on top of gold. With gold 5
    // and silver 20, draws 0 to 5 give gold, 6 to 20 silver and the rest bronze. A costume that
    // raises gold by 5 therefore takes draws 6 to 10 away from silver, and silver cannot come up
    // once gold reaches its threshold.
    const float gold = param.special_gold_percent + costume.up_gold_mog_per;
    const float silver = param.special_silver_percent + costume.up_silver_mog_per;
    int chosen = param.special_bronze_id;
    if (r <= gold) {
        chosen = param.special_gold_id;
    } else if (r <= silver) {
        chosen = param.special_silver_id;
    }
    return chosen != 0 ? chosen : param.special_bronze_id;
}

bool GivingFoodService::isSpecialFood(int foodId) {
    const GivingFoodParameterEntity param = GameManager::getInstance()->getGivingFoodParameterEntity();
    return foodId == param.special_gold_id || foodId == param.special_silver_id ||
           foodId == param.special_bronze_id;
}

// ---- Dezod Izu Vodi

void GivingFoodService::registerSuperMogTime(kSuperMogTimeType kind) {
    if (kind != kSuperMogTime30 && kind != kSuperMogTime90) return;
    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    player.super_mog_time_type = kind;
    player.super_mog_time_started_at = static_cast<std::int32_t>(QVUtils::TimeUtil::getNow());
    gm->setPlayerEntity(player);
}

// Measured from the stored start against the clock, so the period runs on while the game is
// closed. An effect time of 30 minutes lasts 1799 seconds: 600 seconds after the start 1199
// remain, and an expired period gives 0.
int GivingFoodService::getRestSuperMogTime() {
    GameManager* gm = GameManager::getInstance();
    const GivingFoodParameterEntity param = gm->getGivingFoodParameterEntity();
    const PlayerEntity player = gm->getPlayerEntity();
    long length = 0;
    if (player.super_mog_time_type == kSuperMogTime30)
        length = wholeSeconds(param.supermogtime_effect_time_1 * 60.0f - 1.0f);
    else if (player.super_mog_time_type == kSuperMogTime90)
        length = wholeSeconds(param.supermogtime_effect_time_2 * 60.0f - 1.0f);
    const long rest =
        static_cast<long>(player.super_mog_time_started_at) + length - QVUtils::TimeUtil::getNow();
    return rest > 0 ? static_cast<int>(std::min(rest, 2147483647L)) : 0;
}

bool GivingFoodService::isSuperMogTime() {
    GameManager* gm = GameManager::getInstance();
    // A reported server time difference switches the effect off, but the stored start stays, so
    // the effect returns if the difference goes away in time. getRestSuperMogTime does not make
    // this check.
    if (CommonService* common = gm->getCommonSvc(); common && common->getIsExistDiffServerTime())
        return false;
    if (gm->getPlayerEntity().super_mog_time_started_at == 0) return false;
    return getRestSuperMogTime() > 0;
}

int GivingFoodService::getFoodAddMogCount() {
    const GivingFoodParameterEntity param = GameManager::getInstance()->getGivingFoodParameterEntity();
    return isSuperMogTime() ? param.supermogtime_food_add_mog_count : param.food_add_mog_count;
}

float GivingFoodService::getGivingFoodFever() {
    GameManager* gm = GameManager::getInstance();
    return gm->getGivingFoodParameterEntity().fever_interval + equippedCostume(gm).up_giving_fever_time;
}

// ---- the foods lying on the field

std::vector<PlayerGivingFoodEntity> GivingFoodService::getGivingFoodList() {
    return GameManager::getInstance()->getGivingFoodList();
}

void GivingFoodService::addGivingFoodInfo(int foodId, float x, float y) {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerGivingFoodEntity> list = gm->getGivingFoodList();
    // Raised before use, so id_ is the last id given out and not the next free one.
    ++id_;
    PlayerGivingFoodEntity food;
    food.id = id_;
    food.food_id = foodId;
    food.position_x = x;
    food.position_y = y;
    list.push_back(food);
    gm->setGivingFoodList(list);
}

void GivingFoodService::updateGivingFoodInfo(int id, int foodId, float x, float y) {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerGivingFoodEntity> list = gm->getGivingFoodList();
    // An id that is not in the list changes nothing.
    for (PlayerGivingFoodEntity& food : list) {
        if (food.id != id) continue;
        food.food_id = foodId;
        food.position_x = x;
        food.position_y = y;
    }
    gm->setGivingFoodList(list);
}

void GivingFoodService::removeGivingFoodsInfo(std::vector<int> ids) {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerGivingFoodEntity> list = gm->getGivingFoodList();
    for (int id : ids) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [id](const PlayerGivingFoodEntity& food) { return food.id == id; }),
                   list.end());
    }
    gm->setGivingFoodList(list);
}

// Special foods stay: only those that isSpecialFood rejects are taken out.
void GivingFoodService::removeAllGivingFoodsInfo() {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerGivingFoodEntity> list = gm->getGivingFoodList();
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [this](const PlayerGivingFoodEntity& food) { return !isSpecialFood(food.food_id); }),
        list.end());
    gm->setGivingFoodList(list);
}

// Ids become list positions: 4, 7, 9 turn into 0, 1, 2 and the next new food gets 4. The listener
// receives the former ids in list order, so entry i is the old id of the food now numbered i. It
// is called last, when the list and the counter already hold the new numbering.
void GivingFoodService::renumberIds() {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerGivingFoodEntity> list = gm->getGivingFoodList();
    std::vector<int> oldIds;
    oldIds.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        oldIds.push_back(list[i].id);
        list[i].id = static_cast<std::int32_t>(i);
    }
    gm->setGivingFoodList(list);
    id_ = static_cast<int>(list.size());
    // a copy: the listener may replace itself
    if (const RenumberListener listener = renumberListener_) listener(oldIds);
}

void GivingFoodService::setRenumberListener(const void* owner, RenumberListener listener) {
    renumberOwner_ = owner;
    renumberListener_ = std::move(listener);
}

// A clear from an earlier owner is ignored, so it cannot remove the listener that a newer owner
// has set since.
void GivingFoodService::clearRenumberListener(const void* owner) {
    if (owner != renumberOwner_) return;
    renumberOwner_ = nullptr;
    renumberListener_ = nullptr;
}

// Entries are keyed by the food's id, and the first meal creates one with count 1. These counts
// are what isUnlocked compares with the conditions.
void GivingFoodService::updateEatFood(int foodId) {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerEatFoodEntity> list = gm->getEatFoodList();
    auto found = std::find_if(list.begin(), list.end(),
                              [foodId](const PlayerEatFoodEntity& entry) { return entry.id == foodId; });
    if (found != list.end()) {
        ++found->eat_count;
    } else {
        PlayerEatFoodEntity entry;
        entry.id = foodId;
        entry.eat_count = 1;
        list.push_back(entry);
    }
    gm->setEatFoodList(list);
}

// Plays the filling forward on a count alone, without adding foods: room for 3 more at 180 seconds
// each gives 540, and a full field gives 0. The mog count is taken as it stands now, and time
// already spent towards the next food is not deducted.
int GivingFoodService::getTimeUntilFoodMax() {
    const float step = GameManager::getInstance()->getGivingFoodParameterEntity().seconds_to_get_food;
    int foods = static_cast<int>(getGivingFoodList().size());
    int seconds = 0;
    while (canAddFood(foods)) {
        seconds = static_cast<int>(wholeSeconds(static_cast<float>(seconds) + step));
        ++foods;
    }
    return seconds;
}

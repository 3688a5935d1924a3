/*
 * Edits the list of mogs held by the game manager and hands out their ids. Each edit takes the
 * same path: copy the list into a local, change the copy, then store it with setMogList, without
 * which the change would be lost. The counter id_ is the one member these methods touch: adding a
 * mog raises it, while initIdFromList and renumberIds set it afresh from the list.
 */
#include "Service/OrbService.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "DataModel/Entity/GivingFoodParameterEntity.h"
#include "Manager/GameManager.h"

OrbService::OrbService() {
    initIdFromList();
}

void OrbService::initIdFromList() {
    // The largest id counts, not the last one in the list: with ids 4, 9, 2 the counter becomes 9
    // and the next mog added gets 10.
    int largest = 0;
    for (const PlayerMogEntity& mog : GameManager::getInstance()->getMogList())
        largest = std::max(largest, static_cast<int>(mog.id));
    id_ = largest;
}

std::vector<PlayerMogEntity> OrbService::getOrbList() {
    return GameManager::getInstance()->getMogList();
}

bool OrbService::isSpecialOrb(int mogId) {
    const GivingFoodParameterEntity param = GameManager::getInstance()->getGivingFoodParameterEntity();
    return mogId == param.special_gold_id || mogId == param.special_silver_id ||
           mogId == param.special_bronze_id;
}

void OrbService::addOrbInfo(int mogId, float x, float y) {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerMogEntity> list = gm->getMogList();
    ++id_;
    PlayerMogEntity mog;
    mog.id = id_;
    mog.mog_id = mogId;
    mog.position_x = x;
    mog.position_y = y;
    list.push_back(mog);
    gm->setMogList(list);
}

void OrbService::updateOrbInfo(int id, int mogId, float x, float y) {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerMogEntity> list = gm->getMogList();
    // The loop does not stop at the first hit, so all records sharing the id change; an unknown id
    // stores the list back as it was.
    for (PlayerMogEntity& mog : list) {
        if (mog.id != id) continue;
        mog.mog_id = mogId;
        mog.position_x = x;
        mog.position_y = y;
    }
    gm->setMogList(list);
}

void OrbService::updateOrbsInfo(const std::vector<PlayerMogEntity>& records) {
    if (records.empty()) return;
    // Points into `records` instead of copying them, which holds because the map dies with this
    // call. A later record of the same id overwrites the earlier pointer.
    std::unordered_map<std::int32_t, const PlayerMogEntity*> latest;
    latest.reserve(records.size());
    for (const PlayerMogEntity& record : records) latest[record.id] = &record;
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerMogEntity> list = gm->getMogList();
    for (PlayerMogEntity& mog : list) {
        const auto it = latest.find(mog.id);
        if (it == latest.end()) continue;
        mog.mog_id = it->second->mog_id;
        mog.position_x = it->second->position_x;
        mog.position_y = it->second->position_y;
    }
    gm->setMogList(std::move(list));
}

void OrbService::renumberIds() {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerMogEntity> list = gm->getMogList();
    for (std::size_t i = 0; i < list.size(); ++i) list[i].id = static_cast<std::int32_t>(i);
    gm->setMogList(list);
    // Three mogs get ids 0, 1, 2 and the counter 3, so the next mog gets 4: id 3 is skipped and
    // none is used twice. An id remembered from before this call may now name another mog.
    id_ = static_cast<int>(list.size());
}

void OrbService::removeOrbInfoById(int id) {
    removeOrbsInfoByIds({id});
}

void OrbService::removeOrbsInfoByIds(const std::vector<int>& ids) {
    GameManager* gm = GameManager::getInstance();
    if (ids.empty()) return;
    const std::unordered_set<int> gone(ids.begin(), ids.end());
    std::vector<PlayerMogEntity> list = gm->getMogList();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&gone](const PlayerMogEntity& mog) { return gone.count(mog.id) != 0; }),
               list.end());
    gm->setMogList(std::move(list));
}

void OrbService::removeAllOrbsInfo() {
    GameManager* gm = GameManager::getInstance();
    std::vector<PlayerMogEntity> list = gm->getMogList();
    // Tests mog_id, the kind, not id, the record number. The counter stays as it is, so the next
    // mog does not take over a removed one's id.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const PlayerMogEntity& mog) { return !isSpecialOrb(mog.mog_id); }),
               list.end());
    gm->setMogList(list);
}

/*
 * Answers costume questions from the master table, read through SqliteDAOTmpl, and from the owned
 * list that GameManager holds. The picking methods walk getCostumeInfoList in its order, so of
 * several matches the first one wins; the two random picks gather candidates and leave the index
 * to drawPosition. Grants go through updateGetCostumeList, which hands the changed list back to
 * the manager, so GameManager must be up before ownership is asked or changed.
 */
#include "Service/CostumeService.h"

#include <algorithm>
#include <string>

#include "DataModel/Entity/PlayerCostumeEntity.h"
#include "Manager/GameManager.h"
#include "Native/CommonNativeBridge.h"
#include "Utils/QVUtils.h"

CostumeEntity CostumeService::getCostumeInfo(int id) {
    CostumeEntity costume;
    SqliteDAOTmpl<CostumeEntity>::getInstance()->getEntityDataById(id, costume);
    return costume;
}

std::vector<CostumeEntity> CostumeService::getCostumeInfoList() {
    std::vector<CostumeEntity> list;
    SqliteDAOTmpl<CostumeEntity>::getInstance()->getAllEntityDataList(list);
    return list;
}

bool CostumeService::isGetCostume(int id) {
    const std::vector<PlayerCostumeEntity> owned = GameManager::getInstance()->getCostumeList();
    return std::any_of(owned.begin(), owned.end(), [id](const PlayerCostumeEntity& c) { return c.id == id; });
}

bool CostumeService::canSatisfyCostumeVersion(int id) {
    CostumeEntity costume;
    // Cleared so that, for an id without a row, the entity's own default version cannot decide the
    // check below.
    costume.android_version.clear();
    SqliteDAOTmpl<CostumeEntity>::getInstance()->getEntityDataById(id, costume);
    return QVUtils::MasterUtil::isUnlockTargetAppVer(costume.android_version,
                                                     NativeExt::CommonNativeBridge::getAppVersion());
}

void CostumeService::updateGetCostumeList(int id) {
    if (isGetCostume(id)) return;
    GameManager* gm = GameManager::getInstance();
    // Works on a copy: the manager sees the new costume once setCostumeList hands the list back.
    std::vector<PlayerCostumeEntity> owned = gm->getCostumeList();
    PlayerCostumeEntity costume;
    costume.id = id;
    owned.push_back(costume);
    gm->setCostumeList(owned);
}

void CostumeService::registerFirstCostume() {
    for (const CostumeEntity& costume : getCostumeInfoList())
        if (costume.prize_init != 0) updateGetCostumeList(costume.id);
}

int CostumeService::getTutorialClearCsotumeId() {
    for (const CostumeEntity& costume : getCostumeInfoList())
        if (costume.prize_tutorial != 0) return costume.id;
    return 1;
}

int CostumeService::getStageClearCsotumeId(int grade) {
    for (const CostumeEntity& costume : getCostumeInfoList())
        if (costume.prize_stage == grade) return costume.id;
    return 1;
}

int CostumeService::drawPosition(int count) {
    if (count <= 0) return 0;
    // Starts at count so the loop runs at least once. With count 3, a draw of 0.5 gives 1; a draw
    // of 1.0 would give 3, one past the last index, and is drawn again rather than clamped, which
    // would favour the last place.
    int position = count;
    while (position >= count)
        position = static_cast<int>(QVUtils::MathUtil::getRandom_0_1() * static_cast<float>(count));
    return position;
}

int CostumeService::getGachaCostumeId() {
    std::vector<int> candidates;
    for (const CostumeEntity& costume : getCostumeInfoList()) {
        if (costume.prize_gacha == 0 || isGetCostume(costume.id) || !canSatisfyCostumeVersion(costume.id))
            continue;
        candidates.push_back(costume.id);
    }
    if (candidates.empty()) return 0;
    return candidates[static_cast<std::size_t>(drawPosition(static_cast<int>(candidates.size())))];
}

// Unlike the gacha draw, this looks at neither ownership nor the app version.
int CostumeService::getCostumeIdNotEvent() {
    std::vector<int> candidates;
    for (const CostumeEntity& costume : getCostumeInfoList())
        if (costume.prize_event != 1) candidates.push_back(costume.id);
    if (candidates.empty()) return 1;
    return candidates[static_cast<std::size_t>(drawPosition(static_cast<int>(candidates.size())))];
}

/*
 * Turns a digested mog into calories and books them on the player's two calorie totals.
 * updateCostumeCaloryInfo loads the costume bonus, chain settings and grade into members, and
 * calcDigestCalory works from those, so the update has to run first, and again after a change of
 * costume or grade; before it, a mog counts just its base calories. The fever time bypasses this
 * cache and is read fresh.
 */
#include "Service/DigestService.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Service/CostumeService.h"

namespace {

CostumeEntity costumeOf(GameManager* gm, int costumeId) {
    if (CostumeService* costumes = gm->getCostumeSvc()) return costumes->getCostumeInfo(costumeId);
    CostumeEntity costume;
    SqliteDAOTmpl<CostumeEntity>::getInstance()->getEntityDataById(costumeId, costume);
    return costume;
}

// Compares before adding, since an unsigned sum past the maximum would wrap round to a small
// total.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

}  // namespace

void DigestService::updateCostumeCaloryInfo() {
    GameManager* gm = GameManager::getInstance();
    const PlayerEntity player = gm->getPlayerEntity();
    const DigestParameterEntity param = gm->getDigestParameterEntity();
    costumeCaloryPer_ = costumeOf(gm, player.equipment_costume_id).up_digest_calory_per;
    chainThreshold_ = static_cast<float>(param.limit_break_chain_count);
    chainRate_ = param.chain_rate;
    grade_ = player.grade;
}

// The first bonus step covers two lengths: with threshold 3 and rate 0.5, chains of 3 and 4 both
// give 1.5, and a chain of 5 gives 2.0.
float DigestService::chainMultiplier(int chainLength, float threshold, float rate) {
    const float length = static_cast<float>(chainLength);
    if (!(length >= threshold)) return 1.0f;
    return 1.0f + std::max(length - threshold, 1.0f) * rate;
}

std::uint64_t DigestService::calcDigestCalory(int mogId, int chainLength) {
    MogEntity mog;
    mog.base_calory = 0;
    SqliteDAOTmpl<MogEntity>::getInstance()->getEntityDataById(mogId, mog);

    const float m = chainMultiplier(chainLength, chainThreshold_, chainRate_);
    const float g =
        static_cast<float>(std::pow(static_cast<double>(mog.grade_rate), static_cast<double>(grade_)));
    const float k = (costumeCaloryPer_ + 100.0f) / 100.0f;
    // Base 100, chain 1.5, grade factor 2.25 and a 25 percent costume give 421.875, counted as
    // 421.
    const float product = ((static_cast<float>(mog.base_calory) * m) * g) * k;

    std::uint64_t calories = 0;
    // Casting a float of this size to 64 bits is undefined, so the cap has to come before the
    // cast.
    if (product >= 18446744073709551616.0f)  // 2^64: beyond the counter
        calories = std::numeric_limits<std::uint64_t>::max();
    else if (product > 0.0f)  // also false for NaN
        calories = static_cast<std::uint64_t>(product);

    GameManager* gm = GameManager::getInstance();
    PlayerEntity player = gm->getPlayerEntity();
    player.digest_calory = saturatingAdd(player.digest_calory, calories);
    player.total_digest_calory = saturatingAdd(player.total_digest_calory, calories);
    gm->setPlayerEntity(player);
    return calories;
}

std::uint64_t DigestService::addDigestCalory(int mogId, int chainLength) {
    return calcDigestCalory(mogId, chainLength);
}

float DigestService::getDigestFeverTime() {
    GameManager* gm = GameManager::getInstance();
    const int costumeId = gm->getPlayerEntity().equipment_costume_id;
    return gm->getDigestParameterEntity().fever_interval + costumeOf(gm, costumeId).up_digest_fever_time;
}

/*
 * Builds display texts from master-data tables and the cached system words. The two talk getters
 * differ only in the entity type they give drawTalk, which reloads the table on each call.
 */
#include "Service/WordService.h"

#include <vector>

#include "DataModel/Entity/CharaTalkEatEntity.h"
#include "DataModel/Entity/CharaTalkRandomEntity.h"
#include "DataModel/Entity/CostumeNameEntity.h"
#include "Manager/GameManager.h"
#include "Utils/QVUtils.h"

namespace {

// A line among the rows of grade 0 or `grade`, drawn uniformly; "" when none is kept.
template <typename E>
std::string drawTalk(int grade) {
    std::vector<E> rows;
    SqliteDAOTmpl<E>::getInstance()->getAllEntityDataList(rows);
    // Points into rows, which must stay unchanged until the word is copied out.
    std::vector<const E*> kept;
    for (const E& row : rows)
        if (row.grade == 0 || row.grade == grade) kept.push_back(&row);
    if (kept.empty()) return "";
    const std::size_t n = kept.size();
    // The draw is below 1, so 0.5 with 3 rows gives index 1. The remainder holds the index inside
    // the list however the float product rounds.
    auto i = static_cast<std::size_t>(QVUtils::MathUtil::getRandom_0_1() * static_cast<float>(n)) % n;
    return kept[i]->word;
}

}  // namespace

std::string WordService::getCostumeWord(int costumeId) {
    CostumeNameEntity row;
    row.name.clear();
    SqliteDAOTmpl<CostumeNameEntity>::getInstance()->getEntityDataById(costumeId, row);
    // A row whose id does not match counts as absent.
    return row.id == costumeId ? row.name : std::string();
}

std::string WordService::getGradeWord(int grade) {
    std::string prefix;
    if (GameManager* gm = GameManager::getInstance()) prefix = gm->getSystemWordEntity().grade_prefix_text;
    return prefix + " " + std::to_string(grade);
}

std::string WordService::getGivingFoodEatTalk(int grade) {
    return drawTalk<CharaTalkEatEntity>(grade);
}

std::string WordService::getGivingFoodRandomTalk(int grade) {
    return drawTalk<CharaTalkRandomEntity>(grade);
}

/*
 * Decides whether the story may advance by loading the whole story table on each call and
 * comparing one row's grade with the player's; without a GameManager the answer is false.
 */
#include "Service/StoryService.h"

#include <vector>

#include "DataModel/Entity/StoryDetailEntity.h"
#include "Manager/GameManager.h"

bool StoryService::canAdvanceNextStory(int lineId) {
    if (lineId < 1) return false;
    std::vector<StoryDetailEntity> lines;
    SqliteDAOTmpl<StoryDetailEntity>::getInstance()->getAllEntityDataList(lines);
    if (static_cast<std::size_t>(lineId) > lines.size()) return false;
    GameManager* gm = GameManager::getInstance();
    if (!gm) return false;
    // lines are addressed by position, not by id
    return lines[static_cast<std::size_t>(lineId - 1)].grade == gm->getPlayerEntity().grade;
}

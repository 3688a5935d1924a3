#pragma once

#include "engine/base/Ref.h"

// Whether the next story line belongs to the player's grade, and the flag that a new-stage
// popup is due. Created by GameManager::init; main thread only.
class StoryService : public engine::Ref {
public:
    ENGINE_CREATE_FUNC(StoryService)
    StoryService() = default;
    ~StoryService() override = default;

    // Set by the story screen after a grade up past the tutorial; the feeding screen clears it.
    virtual bool getIsShowStagePopup() const { return isShowStagePopup_; }
    virtual void setIsShowStagePopup(bool value) { isShowStagePopup_ = value; }

    virtual bool init() { return true; }

    // Story lines are numbered 1..n in table order. False outside 1..n; otherwise whether the
    // grade of line `lineId` equals the player's grade.
    bool canAdvanceNextStory(int lineId);

private:
    bool isShowStagePopup_ = false;
};

#pragma once

#include <vector>

#include "DataModel/Entity/CostumeEntity.h"
#include "engine/base/Ref.h"

// Costume questions: the master row, ownership, the gacha draw, the stage-clear and
// tutorial-clear costumes, the starting costumes and a random costume for the loading screen.
// The owned list lives in the game manager (in grant order); granting appends to it in memory.
// Main thread only.
class CostumeService : public engine::Ref {
public:
    ENGINE_CREATE_FUNC(CostumeService)
    CostumeService() = default;
    ~CostumeService() override = default;

    virtual int getSavedGachaCostumeId() const { return savedGachaCostumeId_; }
    virtual void setSavedGachaCostumeId(int id) { savedGachaCostumeId_ = id; }

    bool init() { return true; }

    // The master row, or the default row (id 1, bonuses 0) when there is none.
    CostumeEntity getCostumeInfo(int id);
    // Every master row, ascending id.
    std::vector<CostumeEntity> getCostumeInfoList();
    bool isGetCostume(int id);
    // The running app knows the costume (a costume without a row passes).
    bool canSatisfyCostumeVersion(int id);
    // Grants the costume unless it is owned already.
    void updateGetCostumeList(int id);
    // Grants every costume marked prize_init, in table order.
    void registerFirstCostume();
    // The first costume marked prize_tutorial; 1 when none is.
    int getTutorialClearCsotumeId();
    // The first costume whose prize_stage is the grade; 1 when none is.
    int getStageClearCsotumeId(int grade);
    // A gacha costume not owned and known to the app, each with the same chance; 0 when none
    // is left.
    int getGachaCostumeId();
    // A costume whose prize_event is not 1, each with the same chance; 1 when none is.
    int getCostumeIdNotEvent();

    // A position 0 .. count-1, each with the same chance.
    static int drawPosition(int count);

private:
    int savedGachaCostumeId_ = 0;
};

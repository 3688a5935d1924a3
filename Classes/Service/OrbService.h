#pragma once

#include <vector>

#include "DataModel/Entity/PlayerMogEntity.h"
#include "engine/base/Ref.h"

// The mogs waiting for digestion (the game manager's mog list: every edit takes a copy,
// changes it and hands it back, in memory) and five flags of the digestion screen that live
// only while the process runs. Main thread only.
//
// Mog id counter: GameManager::init must call initIdFromList() once it has loaded the mog
// list, so that new mogs never reuse an id loaded from the database (a duplicate id would
// make one removal take two mogs).
class OrbService : public engine::Ref {
public:
    ENGINE_CREATE_FUNC(OrbService)
    OrbService();
    ~OrbService() override = default;

    // The id given to the last mog added.
    virtual int getId() const { return id_; }
    virtual bool getCanTouchSpecialMog() const { return canTouchSpecialMog_; }
    virtual void setCanTouchSpecialMog(bool value) { canTouchSpecialMog_ = value; }
    virtual bool getIsOrbFever() const { return isOrbFever_; }
    virtual void setIsOrbFever(bool value) { isOrbFever_ = value; }
    virtual bool getIsOrbFeverScene() const { return isOrbFeverScene_; }
    virtual void setIsOrbFeverScene(bool value) { isOrbFeverScene_ = value; }
    virtual bool getIsShowDigestVideoPopup() const { return isShowDigestVideoPopup_; }
    virtual void setIsShowDigestVideoPopup(bool value) { isShowDigestVideoPopup_ = value; }
    virtual bool getIsShowDigestFeverBtn() const { return isShowDigestFeverBtn_; }
    virtual void setIsShowDigestFeverBtn(bool value) { isShowDigestFeverBtn_ = value; }

    bool init() { return true; }
    // Sets the mog id counter to the largest id in the game manager's mog list (0 for an
    // empty list).
    void initIdFromList();

    std::vector<PlayerMogEntity> getOrbList();
    // The gold, silver or bronze special id of the giving-food parameter row.
    bool isSpecialOrb(int mogId);
    void addOrbInfo(int mogId, float x, float y);
    void updateOrbInfo(int id, int mogId, float x, float y);
    // The same as updateOrbInfo for each record of `records` in turn (a later record of an id
    // wins), in one pass over the list: the digestion field's write-back of every body.
    void updateOrbsInfo(const std::vector<PlayerMogEntity>& records);
    // Ids 0, 1, 2, ... in list order; the counter becomes the number of mogs.
    void renumberIds();
    // Removes every mog with that id; the others keep their order.
    void removeOrbInfoById(int id);
    // Every mog whose id is one of `ids`, in one pass over the list.
    void removeOrbsInfoByIds(const std::vector<int>& ids);
    // An orb piece (anything with getId()); null is ignored.
    template <typename Orb>
    void removeOrbInfo(Orb* orb) {
        if (orb) removeOrbInfoById(orb->getId());
    }
    // A list of orb pieces (nulls ignored), as if removed one after another.
    template <typename Orbs>
    void removeOrbsInfo(const Orbs& orbs) {
        std::vector<int> ids;
        for (auto* orb : orbs)
            if (orb) ids.push_back(orb->getId());
        removeOrbsInfoByIds(ids);
    }
    // Keeps only the special mogs, in their order.
    void removeAllOrbsInfo();

private:
    int id_ = 0;
    bool canTouchSpecialMog_ = true;
    bool isOrbFever_ = false;
    bool isOrbFeverScene_ = false;
    bool isShowDigestVideoPopup_ = true;
    bool isShowDigestFeverBtn_ = true;
};

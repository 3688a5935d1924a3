#pragma once

#include "Base/SceneVane.h"

class CSClosetTabCostume;
class CSClosetTabGacha;
class CSGivingFoodBannerArea;
namespace engine {
class Event;
class Touch;
}  // namespace engine

// The wardrobe screen: the gacha page (the gacha panel and the Dezod Izu Vodi panel) and the
// costume page (the owned costumes and the game's own banner) in one place, one shown at a
// time. A draw grants and saves the costume, then moves to the gacha screen; dressing changes
// the player record in memory and moves to the feeding screen; the back buttons move there and
// save nothing. Main thread only.
class ClosetScene : public SceneVane {
public:
    enum kCostumeTabType : int { kCostumeTabTypeGacha = 0, kCostumeTabTypeCostume = 1 };

    static constexpr int kCostumePageZ = 1;
    static constexpr int kGachaPageZ = 2;
    static constexpr int kShownPageZ = 3;
    static constexpr int kBannerAreaZ = 4;
    static constexpr int kCostumePopupZ = 5;
    static constexpr const char* kOwnBannerFrame = "own_banner";
    static constexpr float kBannerWidth = 606.f;   // points
    static constexpr float kBannerHeight = 134.f;  // points

    // The screen itself (no holder scene); null when the set-up fails. A tab other than the
    // two shows the gacha page.
    static ClosetScene* createScene(kCostumeTabType tab);

    explicit ClosetScene(kCostumeTabType tab);
    ~ClosetScene() override;

    bool init() override;
    void onEnter() override;
    void onExitTransitionDidStart() override;
    void initUI() override;
    void update(float dt) override {}
    // 2 the feeding screen, 7 the gacha screen; other ids do nothing.
    void onMoveScene(long sceneId) override;

    virtual kCostumeTabType getCostumeTabType() const { return costumeTabType_; }
    virtual void setCostumeTabType(kCostumeTabType tab) { costumeTabType_ = tab; }
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) {}
    virtual CSClosetTabGacha* getCSClosetTabGacha() const { return gachaPage_; }
    virtual void setCSClosetTabGacha(CSClosetTabGacha* page) { gachaPage_ = page; }
    virtual CSClosetTabCostume* getCSClosetTabCostume() const { return costumePage_; }
    virtual void setCSClosetTabCostume(CSClosetTabCostume* page) { costumePage_ = page; }
    virtual CSGivingFoodBannerArea* getCSGivingFoodBannerArea() const { return bannerArea_; }
    virtual void setCSGivingFoodBannerArea(CSGivingFoodBannerArea* area) { bannerArea_ = area; }

    void initCsb();
    void setButtons();
    void initTouchEvent();

    void showGachaPage();
    void showCostumePage();
    // Grants a costume the gacha can still give, saves, reports it and moves to the gacha
    // screen; nothing when none is left or a move is already under way.
    void drawGacha();
    // kind 0 the 30 kind, 1 the 90 kind; the player record changes in memory only.
    void startSuperMogTime(int kind);
    void openCostumePopup(int costumeId);
    // The player record wears the costume (in memory), then the move to the feeding screen.
    void changeCostume(int costumeId);
    // A banner drawn by weight on the costume page's banner button, with its link; a picture
    // that does not decode leaves the button as the scene file has it.
    void updateBanner();

private:
    kCostumeTabType costumeTabType_ = kCostumeTabTypeGacha;
    CSClosetTabGacha* gachaPage_ = nullptr;         // child of the wrap node
    CSClosetTabCostume* costumePage_ = nullptr;     // child of the wrap node
    CSGivingFoodBannerArea* bannerArea_ = nullptr;  // child of the wrap node
};

#pragma once

#include "Base/SceneVane.h"

class CSGacha;
class CSGivingFoodBannerArea;
namespace engine {
class Event;
class Touch;
}  // namespace engine

// The gacha result screen: the show of the costume the closet's draw granted and saved. From
// the costume popup the player puts the costume on (the player record in memory, then the
// feeding screen) or closes it (back to the closet's gacha page). It saves nothing. Main
// thread only.
class GachaScene : public SceneVane {
public:
    static constexpr int kGachaZ = 0;
    static constexpr int kBannerAreaZ = 1;

    // The screen itself (no holder scene); null when the set-up fails.
    static GachaScene* createScene();

    GachaScene();
    ~GachaScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void initUI() override;
    void update(float dt) override {}
    // 2 the feeding screen, 4 the closet's gacha page; other ids do nothing.
    void onMoveScene(long sceneId) override;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) {}
    virtual CSGacha* getCSGacha() const { return gacha_; }
    virtual void setCSGacha(CSGacha* gacha) { gacha_ = gacha; }
    virtual CSGivingFoodBannerArea* getCSGivingFoodBannerArea() const { return bannerArea_; }
    virtual void setCSGivingFoodBannerArea(CSGivingFoodBannerArea* area) { bannerArea_ = area; }

    void initCsb();
    void initTouchEvent();
    // The player record wears the drawn costume (in memory), then the move to the feeding screen.
    void changeCostume();

private:
    CSGacha* gacha_ = nullptr;                      // child of the wrap node
    CSGivingFoodBannerArea* bannerArea_ = nullptr;  // child of the wrap node
};

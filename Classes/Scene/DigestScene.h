#pragma once

#include <functional>

#include "Base/SceneVane.h"
#include "engine/base/Types.h"

class CSCommonWhiteCut;
class CSDigestBgField;
class CSDigestBgOuter;
class CSDigestCalory;
class CSDigestFeverBg;
class CSDigestFeverCutin;
class CSDigestFeverEdge;
class CSDigestFeverOuter;
class CSDigestFeverParticle;
class CSDigestFooter;
class CSDigestHeader;
class CSGivingFoodBannerArea;
class OrbFood;
class OrbFoodField;
class PopupCsb;
namespace engine {
class Touch;
}

// The digestion screen (scene id 3): the bowl field, its heads-up widgets, the fever state
// machine, the light balls and the orb-fever video offer. It runs at 1/60 s while shown and
// sets 1/30 s before every move; it sits inside a physics holder scene. Main thread only.
class DigestScene : public SceneVane {
public:
    static constexpr int kPopupZ = 15;
    static constexpr int kLightBallZ = 12;
    static constexpr double kShownInterval = 1.0 / 60.0;  // seconds per frame
    static constexpr double kLeaveInterval = 1.0 / 30.0;

    // The holder scene with its physics world, the field and the screen; null on failure.
    static engine::Scene* createScene();

    DigestScene() = default;
    ~DigestScene() override;
    bool init() override;
    void initUI() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onVideoAdFailedToStart() override;
    void onVideoAdRewarded() override;
    void onVideoAdFinished() override;
    void onMoveScene(long sceneId) override;

    virtual bool onTouchBegan(engine::Touch*) { return true; }
    virtual void onTouchMoved(engine::Touch*) {}
    virtual void onTouchEnded(engine::Touch*) {}

    virtual CSDigestBgField* getCSDigestBgField() const { return bgField_; }
    virtual void setCSDigestBgField(CSDigestBgField* w) { bgField_ = w; }
    virtual CSDigestBgOuter* getCSDigestBgOuter() const { return bgOuter_; }
    virtual void setCSDigestBgOuter(CSDigestBgOuter* w) { bgOuter_ = w; }
    virtual CSDigestHeader* getCSDigestHeader() const { return header_; }
    virtual void setCSDigestHeader(CSDigestHeader* w) { header_ = w; }
    virtual CSDigestFooter* getCSDigestFooter() const { return footer_; }
    virtual void setCSDigestFooter(CSDigestFooter* w) { footer_ = w; }
    virtual CSGivingFoodBannerArea* getCSGivingFoodBannerArea() const { return bannerArea_; }
    virtual void setCSGivingFoodBannerArea(CSGivingFoodBannerArea* w) { bannerArea_ = w; }
    virtual CSDigestFeverBg* getCSDigestFeverBg() const { return feverBg_; }
    virtual void setCSDigestFeverBg(CSDigestFeverBg* w) { feverBg_ = w; }
    virtual CSDigestFeverParticle* getCSDigestFeverParticle() const { return feverParticle_; }
    virtual void setCSDigestFeverParticle(CSDigestFeverParticle* w) { feverParticle_ = w; }
    virtual CSDigestFeverOuter* getCSDigestFeverOuter() const { return feverOuter_; }
    virtual void setCSDigestFeverOuter(CSDigestFeverOuter* w) { feverOuter_ = w; }
    virtual CSDigestFeverEdge* getCSDigestFeverEdge() const { return feverEdge_; }
    virtual void setCSDigestFeverEdge(CSDigestFeverEdge* w) { feverEdge_ = w; }
    virtual CSDigestCalory* getCSDigestCalory() const { return calory_; }
    virtual void setCSDigestCalory(CSDigestCalory* w) { calory_ = w; }
    virtual CSDigestFeverCutin* getCSDigestFeverCutin() const { return cutin_; }
    virtual void setCSDigestFeverCutin(CSDigestFeverCutin* w) { cutin_ = w; }
    virtual CSCommonWhiteCut* getCSCommonWhiteCut() const { return whiteCut_; }
    virtual void setCSCommonWhiteCut(CSCommonWhiteCut* w) { whiteCut_ = w; }
    // The open offer popup, held retained until it has gone (null when none is open).
    virtual PopupCsb* getCSPopupGivingFoodVideoOrbFever() const;
    virtual void setCSPopupGivingFoodVideoOrbFever(PopupCsb* popup);
    virtual OrbFoodField* getOrbFoodField() const { return field_; }
    virtual void setOrbFoodField(OrbFoodField* field) { field_ = field; }
    virtual float getFeverOrbGeneTime() const { return feverOrbGeneTime_; }
    virtual void setFeverOrbGeneTime(float v) { feverOrbGeneTime_ = v; }
    virtual float getFeverInterval() const { return feverInterval_; }
    virtual void setFeverInterval(float v) { feverInterval_ = v; }

    void initCsb();
    void setButtons();
    void initTouchEvent();
    void updateUI(float dt);
    void updateFever(float dt);
    void updateTutorial(float dt);
    void startFeverMode();
    void endFeverMode();
    void showChainBalloon();
    void hideChainBalloon();
    void getTogetherLightBall(OrbFood* orb, const engine::Vec2& target, std::function<void()> onArrived);
    void showVideoPopupOrbFever();
    void showTransitionInterstitialAdIfPossible();
    // Hands the field's pending ranking ids over, writes the places back, sets 1/30 s, saves
    // and moves; ignored once a move has started.
    void doBeforeMoveScene(long sceneId);

    bool isOfferAllowed() const { return offerAllowed_; }

    // Builds the offer popup in place of CSPopupGivingFoodVideoOrbFever (tests); empty: that one.
    using OfferPopupFactory = std::function<PopupCsb*()>;
    static void setOfferPopupFactory(OfferPopupFactory factory);

private:
    // createScene's work, on the connection it holds open.
    static engine::Scene* build();
    void handOverRankingFoodIds();
    void setGivingFoodButton(bool enabled);
    void showGivingFoodButton(bool shown);

    CSDigestBgField* bgField_ = nullptr;
    CSDigestBgOuter* bgOuter_ = nullptr;
    CSDigestHeader* header_ = nullptr;
    CSDigestFooter* footer_ = nullptr;
    CSGivingFoodBannerArea* bannerArea_ = nullptr;
    CSDigestFeverBg* feverBg_ = nullptr;
    CSDigestFeverParticle* feverParticle_ = nullptr;
    CSDigestFeverOuter* feverOuter_ = nullptr;
    CSDigestFeverEdge* feverEdge_ = nullptr;
    CSDigestCalory* calory_ = nullptr;
    CSDigestFeverCutin* cutin_ = nullptr;
    CSCommonWhiteCut* whiteCut_ = nullptr;
    PopupCsb* offerPopup_ = nullptr;  // retained
    OrbFoodField* field_ = nullptr;
    float feverOrbGeneTime_ = 0.f;  // seconds
    float feverInterval_ = 0.f;     // seconds of fever left
    bool offerAllowed_ = false;
};

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DataModel/Entity/PlayerMogEntity.h"
#include "engine/base/Types.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"

class OrbFood;
namespace engine {
class EventListenerTouchOneByOne;
class PhysicsWorld;
class Texture2D;
class Touch;
}  // namespace engine

// The playfield of the digestion screen on the holder scene's physics world: the mog records
// of the orb service become orbs that fall into the bowl and roll with the tilt, records
// beyond 60 wait and refill the bowl, a drag over neighbouring orbs of one kind makes a chain
// that is digested on release, special orbs fire their skills, and the fever drops extra
// orbs. The field tells its screen things through flags the screen polls and through the
// light-ball delegate it is given; it never moves to another screen. Main thread only.
class OrbFoodField : public engine::Node {
public:
    enum kGameModeType : std::int32_t {
        kGameModeNormal = 0,
        kGameModeFeverStart = 1,
        kGameModeFever = 2,
        kGameModeFeverEnd = 3,
    };

    static constexpr int kMaxOrbs = 60;
    static constexpr int kOrbLayerZ = 1;
    static constexpr int kLineZ = 2;
    static constexpr int kLineTag = 2;
    static constexpr int kWallZ = 3;
    static constexpr int kWallTag = 3;
    static constexpr int kProbeSteps = 100;
    // Node tags of recoloured groups: above every mog id.
    static constexpr int kGroupTagBase = 1 << 30;

    // Flies a light ball from the orb to target (field coordinates); onArrived runs when it
    // lands. Given by the screen; without one the ball lands at the next action step.
    using LightBallDelegate =
        std::function<void(OrbFood* orb, const engine::Vec2& target, std::function<void()> onArrived)>;
    // The sideways accelerometer value; empty: the Java side's.
    using AccelerometerReader = std::function<float()>;
    static void setAccelerometerReader(AccelerometerReader reader);

    explicit OrbFoodField(engine::PhysicsWorld* world);
    ~OrbFoodField() override;
    bool init() override;
    void update(float dt) override;

    void setLightBallDelegate(LightBallDelegate delegate) { lightBall_ = std::move(delegate); }

    virtual int getGameModeType() const { return mode_; }
    virtual void setGameModeType(int mode) { mode_ = mode; }
    virtual std::vector<int> getFeverOrbIds() const { return feverOrbIds_; }
    virtual void setFeverOrbIds(std::vector<int> ids) { feverOrbIds_ = std::move(ids); }
    virtual engine::PhysicsWorld* getPhysicsWorld() const { return world_; }
    virtual std::vector<OrbFood*> getTouchOrbFoods() const { return chain_; }
    virtual int getCanDigestChainCount() const { return minChain_; }
    virtual engine::Vec2 getVecCalory() const { return caloryTarget_; }
    virtual void setVecCalory(engine::Vec2 target) { caloryTarget_ = target; }
    virtual std::vector<PlayerMogEntity> getLastMogList() const { return waiting_; }
    virtual void setLastMogList(std::vector<PlayerMogEntity> list) { waiting_ = std::move(list); }
    virtual std::vector<int> getRankingFoodIds() const { return rankingFoodIds_; }
    virtual void setRankingFoodIds(std::vector<int> ids) { rankingFoodIds_ = std::move(ids); }
    virtual bool getIsChainBalloon() const { return isChainBalloon_; }
    virtual void setIsChainBalloon(bool v) { isChainBalloon_ = v; }
    virtual int getPredictChainCount() const { return predictChainCount_; }
    virtual void setPredictChainCount(int v) { predictChainCount_ = v; }
    virtual bool getIsPlayCharaEmotion() const { return isPlayCharaEmotion_; }
    virtual void setIsPlayCharaEmotion(bool v) { isPlayCharaEmotion_ = v; }
    virtual std::uint64_t getGetCalory() const { return getCalory_; }
    virtual void setGetCalory(std::uint64_t v) { getCalory_ = v; }
    virtual bool getIsGetCalory() const { return isGetCalory_; }
    virtual void setIsGetCalory(bool v) { isGetCalory_ = v; }
    virtual bool getIsShowNextTutorial() const { return isShowNextTutorial_; }
    virtual void setIsShowNextTutorial(bool v) { isShowNextTutorial_ = v; }
    virtual bool getCanMoveScene() const { return canMoveScene_; }
    virtual void setCanMoveScene(bool v) { canMoveScene_ = v; }
    virtual int getCurrentTouchId() const { return currentTouchId_; }
    virtual void setCurrentTouchId(int id) { currentTouchId_ = id; }

    void initPhysicsWorld();
    void initWall();
    void initOrbs();
    void initTouchEvent();
    void addLastOrbs();
    void initFeverOrbs();
    void addFeverOrb();
    void updateOrbsInfo();
    void searchAllOrbsWithCallback(const std::function<void(OrbFood*)>& fn);
    void resetRankingFoodIds() { rankingFoodIds_.clear(); }
    void shuffleOrbs();
    void drawLineRemove();
    void initDrawLine();
    void updateOrbTimer(float dt);
    void updateCaloryTimer(float dt);

    // Touches (screen handlers call these; tests too).
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    // A cancelled touch: the chain is freed as on a release, without digestion.
    void onTouchCancelled(engine::Touch* touch);

    void predictChainableOrb(OrbFood* from, bool showNavigation);
    bool canMogChainRemove();
    void removeChainedOrbsWithDelay(const std::vector<OrbFood*>& orbs, int count);
    void digestOrb(OrbFood* orb, int index, int count);
    void specialSkillGold(OrbFood* special);
    void specialSkillSilver(OrbFood* special);
    void specialSkillBronze(OrbFood* special);

    // B is within reach of A: centres at most B's width x 1.1 x rate apart.
    static bool isWithinReach(const engine::Vec2& a, const engine::Vec2& b, float widthB, float rate);
    // Seconds between two orbs of a released chain of n.
    static float digestInterval(int n, float atOnceCount, float underLimit);
    // Fever orbs planned for a fever of feverTime seconds; 0 for an interval that is not
    // positive, at most cap.
    static int feverOrbCount(float feverTime, float interval, int cap);
    // Above the bowl at x = W / 2 and one of five heights above the window.
    static engine::Vec2 dropPoint();
    // Where a stored place puts an orb: the place when it is finite and inside the walls'
    // reach (x in [-20, W + 20], y in [0, 4H]), else the drop point.
    static engine::Vec2 placeOf(float x, float y);
    static bool isInsideField(float x, float y);

    // Orbs on the field (the orb walk), digesting ones included.
    int countOrbs();
    // True while a released chain or a skill still has orbs to digest or light balls flying.
    bool isDigesting() const { return runningSequences_ > 0 || ballsInFlight_ > 0; }
    engine::Node* getOrbLayer() const { return orbLayer_; }
    // The orb whose body is first under the point, or null.
    OrbFood* orbAt(const engine::Vec2& point) const;

private:
    OrbFood* createOrb(const PlayerMogEntity& record, const engine::Vec2& place);
    void releaseChain(bool digest);
    void clearChain();
    void chainAppend(OrbFood* orb);
    void chainPopBack();
    void startSkill();
    void endSkill();
    std::vector<OrbFood*> orbsWithin(OrbFood* special, float extra);
    void digestAll(const std::vector<OrbFood*>& orbs);
    float readAccelerometer() const;
    float distanceRate() const;

    int mode_ = kGameModeNormal;
    std::vector<int> feverOrbIds_;
    engine::PhysicsWorld* world_;
    engine::Node* orbLayer_ = nullptr;  // retained
    std::vector<OrbFood*> chain_;       // each retained
    std::vector<engine::Vec2> linePoints_;
    engine::Vec2 lastTouch_{0.f, 0.f};
    int chainTag_ = 0;
    int minChain_ = 0;
    engine::Vec2 caloryTarget_{0.f, 0.f};
    std::vector<PlayerMogEntity> waiting_;
    std::vector<int> rankingFoodIds_;
    bool isChainBalloon_ = false;
    int predictChainCount_ = 0;
    bool isPlayCharaEmotion_ = false;
    float caloryTimer_ = 0.f;     // seconds
    bool caloryPending_ = false;  // a ball arrived since the pop-up last closed
    std::uint64_t getCalory_ = 0;
    bool isGetCalory_ = false;
    bool isShowNextTutorial_ = false;
    int grade_ = 0;
    float feverSpecialPercent_ = 0.f;
    float feverSilverPercent_ = 0.f;
    int silverId_ = 0;
    int bronzeId_ = 0;
    bool canMoveScene_ = true;
    int currentTouchId_ = -1;
    int groupCounter_ = 0;
    int runningSequences_ = 0;
    int ballsInFlight_ = 0;
    LightBallDelegate lightBall_;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;
    engine::Texture2D* linePicture_ = nullptr;  // retained
    engine::Texture2D* dotPicture_ = nullptr;   // retained
};

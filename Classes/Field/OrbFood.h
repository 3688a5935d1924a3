#pragma once

#include <cstdint>

#include "engine/render/Sprite.h"

class CSDigestOrb;
namespace engine {
class PhysicsBody;
}

// One mog of the digestion field: a dynamic circle body of the screen's physics world with
// the mog's look as its child. Made by create_func<OrbFood>::create(id, foodId).
class OrbFood : public engine::Sprite {
public:
    enum kState : std::int32_t { kStateFree = 0, kStateChained = 1, kStateDigesting = 2 };

    // Body tag of every orb; the field's tests take bit 0.
    static constexpr std::int32_t kBodyTag = 1;

    OrbFood(int id, int foodId);
    bool init() override;
    // Never scheduled: orbs run no per-frame code.
    void update(float dt) override {}

    virtual int getState() const { return state_; }
    virtual void setState(int state) { state_ = state; }
    virtual int getId() const { return id_; }
    virtual int getFoodId() const { return foodId_; }
    virtual float getWidth() const { return width_; }
    virtual bool getIsNav() const { return isNav_; }
    virtual void setIsNav(bool value) { isNav_ = value; }
    virtual bool getIsSearch() const { return isSearch_; }
    virtual void setIsSearch(bool value) { isSearch_ = value; }
    virtual CSDigestOrb* getCSDigestOrb() const { return orb_; }
    virtual void setCSDigestOrb(CSDigestOrb* orb) { orb_ = orb; }

    void initPhysicsBody();
    void swipeOrb();
    // Digestion look, then the orb removes itself; the vanish sound at pitch
    // 1 + (index - 1) x 0.1 (index: 1-based place in its chain). A second call does nothing.
    void brokenOrbFood(int index);
    // The gold skill's new kind; the body keeps the radius it was made with.
    void changeOrb(int foodId);
    void shuffleOrb();
    // True while the body's x velocity is a number.
    bool isExistOrb() const;
    // True once brokenOrbFood has run.
    bool isBroken() const { return broken_; }
    engine::PhysicsBody* getOrbBody() const { return body_; }

    // Size and scale of a kind: silver 100 / 1.43, bronze 84 / 1.1, others 80 / 1.1.
    static float widthOf(int foodId, int silverId, int bronzeId);
    static float scaleOf(int foodId, int silverId, int bronzeId);

private:
    void showKind();

    int state_ = kStateFree;
    int id_;
    int foodId_;
    float width_ = 80.f;  // points
    bool isNav_ = false;
    bool isSearch_ = false;
    bool broken_ = false;
    CSDigestOrb* orb_ = nullptr;           // a child
    engine::PhysicsBody* body_ = nullptr;  // held by the node's physics tie
    float turbulenceX_ = 0.f;
    float turbulenceY_ = 0.f;
};

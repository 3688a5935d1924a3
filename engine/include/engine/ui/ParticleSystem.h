#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"
#include "engine/ui/Picture.h"

namespace engine::ui {

// A particle emitter that runs without looking like much: while active it emits
// `emissionRate` particles a second (at most `totalParticles` alive), each drifting from the
// node's origin for `life` seconds, then gone. Deterministic (fixed seed). Emission stops
// after `duration` seconds (-1: never) or at stopSystem(); with auto-remove the node leaves
// its parent once the last particle is gone.
class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1.f;

    ENGINE_CREATE_FUNC(ParticleSystem)
    // Autoreleased system drawing `texture` (may be empty: small squares).
    static ParticleSystem* create(const std::string& texture, float emissionRate, float life,
                                  int totalParticles, float duration = kDurationInfinity);
    ParticleSystem();

    void setTextureFile(const std::string& file) { texture_.load(file, false); }
    const std::string& getTextureFile() const { return texture_.name(); }
    void setEmissionRate(float perSecond) { rate_ = perSecond < 0.f ? 0.f : perSecond; }
    float getEmissionRate() const { return rate_; }
    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setTotalParticles(int n) { total_ = n < 0 ? 0 : n; }
    int getTotalParticles() const { return total_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void stopSystem() { active_ = false; }
    // Starts emitting again from no particles.
    void resetSystem();
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    // Emitted since the last reset.
    std::uint64_t getEmittedCount() const { return emitted_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;  // points per second
        float age = 0.f;
    };
    float random01();

    Picture texture_;
    float rate_ = 10.f;
    float life_ = 1.f;
    int total_ = 50;
    float duration_ = kDurationInfinity;
    BlendFunc blend_ = BlendFunc::alphaBlend();
    bool autoRemove_ = false;
    bool active_ = true;
    float elapsed_ = 0.f;
    float pending_ = 0.f;
    std::uint64_t emitted_ = 0;
    std::uint32_t seed_ = 0x2545F491u;
    std::vector<Particle> particles_;
};

}  // namespace engine::ui

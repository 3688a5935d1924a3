/*
 * Emits short-lived particles from the node's origin in random directions and draws them fading
 * out. update() moves and drops old particles first, then emits new ones, and stops emitting once
 * the duration has passed. It runs while the node is entered, and with autoRemove_ set the node
 * leaves its parent when the last particle is gone.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "UiDraw.h"
#include "engine/scene/DrawContext.h"

namespace engine::ui {

ParticleSystem::ParticleSystem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

ParticleSystem* ParticleSystem::create(const std::string& texture, float emissionRate, float life,
                                       int totalParticles, float duration) {
    ParticleSystem* p = create();
    if (!p) return nullptr;
    p->setTextureFile(texture);
    p->setEmissionRate(emissionRate);
    p->setLife(life);
    p->setTotalParticles(totalParticles);
    p->setDuration(duration);
    return p;
}

float ParticleSystem::random01() {
    // A linear congruential step on 32-bit wraparound. The top 24 bits fit a float exactly, so the
    // result is at least 0 and below 1.
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0.f;
    pending_ = 0.f;
    emitted_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [this](const Particle& p) { return p.age >= life_; }),
                     particles_.end());
    if (active_) {
        elapsed_ += dt;
        pending_ += rate_ * dt;
        while (pending_ >= 1.f) {
            // pending_ carries the fraction over: at 30 per second and dt 0.05 it reaches 1.5, so
            // one particle is due and 0.5 waits. At the limit the due particle is still used up,
            // which lets the loop end and prevents a later burst.
            pending_ -= 1.f;
            if (static_cast<int>(particles_.size()) >= total_) continue;
            float angle = random01() * 6.2831853f;
            float speed = 20.f + random01() * 40.f;
            particles_.push_back(
                Particle{Vec2(), Vec2(std::cos(angle) * speed, std::sin(angle) * speed), 0.f});
            ++emitted_;
        }
        // A negative duration emits without end, and zero stops after the first update.
        if (duration_ >= 0.f && elapsed_ >= duration_) active_ = false;
    }
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        retain();
        autorelease();  // alive until the tick ends, past this update
        removeFromParent();
    }
}

void ParticleSystem::draw(DrawContext& context, const AffineTransform& world) {
    uint8_t o = getDisplayedOpacity();
    Color3B c = getDisplayedColor();
    for (const Particle& p : particles_) {
        // At opacity 200, age 1 of life 4 gives 0.75 and alpha 150. The clamp keeps the cast
        // within a byte.
        float fade = 1.f - p.age / (life_ > 0.f ? life_ : 1.f);
        auto alpha = static_cast<uint8_t>(o * std::clamp(fade, 0.f, 1.f));
        Rect r(p.position.x - 4.f, p.position.y - 4.f, 8.f, 8.f);
        if (!texture_.isLoaded())
            context.fillRect(world, r, Color4B(c, alpha), blend_);
        else
            texture_.draw(context, world, r, c, alpha, blend_);
    }
}

}  // namespace engine::ui

/*
 * Builds a button from two copies of one layout with a radial gauge added between them, plays it
 * in and out, and sets the gauge from the time remaining. init has to run first, as it creates the
 * nodes; the other methods skip a node that is null.
 */
#include "Field/DigestFeverBtn.h"

#include <cmath>

#include "Csb/CSDigestFeverCutin.h"
#include "Manager/GameManager.h"
#include "Service/DigestService.h"
#include "engine/ui/ProgressTimer.h"

bool DigestFeverBtn::init() {
    if (!engine::Node::init()) return false;
    initFeverGauge();
    return true;
}

void DigestFeverBtn::initFeverGauge() {
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    bottom_ = CSDigestFeverBtn::create();
    if (!bottom_) return;
    addChild(bottom_);
    bottom_->hideBottomParts();
    gauge_ = engine::ui::ProgressTimer::create("fever_puzzle_gauge.png");
    if (gauge_) {
        gauge_->setType(engine::ui::ProgressTimer::Type::Radial);
        gauge_->setPosition(engine::Vec2(97.47f, 115.37f));
        gauge_->setRotation(90.f);
        bottom_->addChild(gauge_);
    }
    top_ = CSDigestFeverBtn::create();
    if (top_) {
        bottom_->addChild(top_);
        top_->hideTopParts();
    }
}

void DigestFeverBtn::show() {
    if (bottom_) bottom_->playIn(nullptr);
    if (top_) top_->playIn(nullptr);
}

void DigestFeverBtn::hide(std::function<void()> onEnd) {
    // Only the bottom copy gets onEnd, so one hide doesn't report its end twice.
    if (bottom_) bottom_->playOut(std::move(onEnd));
    if (top_) top_->playOut(nullptr);
}

// Maps the time left to the upper half of the gauge: 3 of 12 gives 50 + 0.25 * 50 = 62.5, and the
// full time gives 100. A zero, negative or NaN feverTime, or a remaining that isn't finite, gives
// 50.
float DigestFeverBtn::gaugePercent(float remaining, float feverTime) {
    if (!(feverTime > 0.f) || !std::isfinite(remaining)) return 50.f;
    return 50.f + remaining / feverTime * 50.f;
}

void DigestFeverBtn::updateFeverGauge(float remaining) {
    GameManager* gm = GameManager::getInstance();
    DigestService* digest = gm ? gm->getDigestSvc() : nullptr;
    // With no manager or service the time is 0, which gaugePercent turns into 50.
    const float feverTime = digest ? digest->getDigestFeverTime() : 0.f;
    if (gauge_) gauge_->setPercentage(gaugePercent(remaining, feverTime));
}

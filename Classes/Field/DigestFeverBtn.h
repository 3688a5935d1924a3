#pragma once

#include <functional>

#include "engine/scene/Node.h"

class CSDigestFeverBtn;
namespace engine::ui {
class ProgressTimer;
}

// The fever button of the digestion footer: two halves of btn_fever.csb with a radial
// countdown gauge between them.
class DigestFeverBtn : public engine::Node {
public:
    ENGINE_CREATE_FUNC(DigestFeverBtn)
    bool init() override;

    virtual CSDigestFeverBtn* getCSDigestFeverBtnBottom() const { return bottom_; }
    virtual void setCSDigestFeverBtnBottom(CSDigestFeverBtn* w) { bottom_ = w; }
    virtual CSDigestFeverBtn* getCSDigestFeverBtnTop() const { return top_; }
    virtual void setCSDigestFeverBtnTop(CSDigestFeverBtn* w) { top_ = w; }
    virtual engine::ui::ProgressTimer* getFeverGauge() const { return gauge_; }
    virtual void setFeverGauge(engine::ui::ProgressTimer* g) { gauge_ = g; }

    void initFeverGauge();
    void show();
    void hide(std::function<void()> onEnd);
    // remaining: seconds of fever left; the gauge runs from 100 (full) down to 50 (over).
    void updateFeverGauge(float remaining);
    // 50 + remaining / feverTime x 50; 50 when the fever time is not positive.
    static float gaugePercent(float remaining, float feverTime);

private:
    CSDigestFeverBtn* bottom_ = nullptr;
    CSDigestFeverBtn* top_ = nullptr;
    engine::ui::ProgressTimer* gauge_ = nullptr;
};

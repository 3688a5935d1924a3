/*
 * Keeps a slider's value as a whole-number percent and holds the five pictures for its bar,
 * progress and ball. Touches arrive through Widget's onTouchPhase hook, percentAt turns a world
 * point into a percent, and fire passes an event type to one registered callback.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A horizontal slider, percent 0..100. A touch on it (and a drag after) sets the percent from
// the finger's x; the change event fires only when the value changed.
class Slider : public Widget {
public:
    enum class EventType {
        OnPercentageChanged = 0,
        OnSlideBallDown = 1,
        OnSlideBallUp = 2,
        OnSlideBallCancel = 3
    };
    using SliderCallback = std::function<void(Ref* sender, EventType type)>;

    ENGINE_CREATE_FUNC(Slider)
    static Slider* create(const std::string& bar, const std::string& ball,
                          TextureResType type = TextureResType::Local);
    bool init() override;

    void loadBarTexture(const std::string& file, TextureResType type = TextureResType::Local);
    void loadProgressBarTexture(const std::string& file, TextureResType type = TextureResType::Local);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::Local);
    const std::string& getBarFile() const { return bar_.name(); }
    const std::string& getProgressBarFile() const { return progress_.name(); }
    const std::string& getBallFile() const { return ball_.name(); }

    // Clamped to 0..maxPercent; no event.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    // Zero or a negative max becomes 1, so the range 0..maxPercent_ is never empty. percent_ is
    // not touched here.
    void setMaxPercent(int max) { maxPercent_ = max > 0 ? max : 1; }
    int getMaxPercent() const { return maxPercent_; }
    // Replaces the earlier callback. It is kept apart from Widget's touch callback, so a slider
    // can have both at once.
    void addEventListener(SliderCallback callback) { sliderCallback_ = std::move(callback); }

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    void onTouchPhase(TouchEventType type, Touch* touch) override;
    void fire(EventType type);
    // Takes a world point, not a local one, and leaves the slider's state unchanged.
    int percentAt(const Vec2& worldPoint) const;

    Picture bar_, progress_, ball_, ballPressed_, ballDisabled_;
    int percent_ = 0;
    int maxPercent_ = 100;
    SliderCallback sliderCallback_;
};

}  // namespace engine::ui

/*
 * Keeps a two-state widget's whole state in one flag, beside two pictures and a single listener.
 * Touch input arrives through the private onTouchPhase override, while code can write the flag
 * directly.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A box that a tap (a touch ended inside it) toggles, reporting selected or unselected.
class CheckBox : public Widget {
public:
    enum class EventType { Selected = 0, Unselected = 1 };
    using CheckBoxCallback = std::function<void(Ref* sender, EventType type)>;

    ENGINE_CREATE_FUNC(CheckBox)
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::Local);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& cross,
                      TextureResType type = TextureResType::Local);
    // The name stays set even when the picture failed to load, so a non-empty result does not
    // prove there is something to draw.
    const std::string& getBackgroundFile() const { return background_.name(); }
    const std::string& getCrossFile() const { return cross_.name(); }
    // No event.
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    // Replaces the previous listener, as only one is held; an empty function removes it.
    void addEventListener(CheckBoxCallback callback) { checkCallback_ = std::move(callback); }

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    void onTouchPhase(TouchEventType type, Touch* touch) override;

    Picture background_, cross_;
    bool selected_ = false;
    // Empty until a listener is set, and calling an empty std::function throws, so test it first.
    CheckBoxCallback checkCallback_;
};

}  // namespace engine::ui

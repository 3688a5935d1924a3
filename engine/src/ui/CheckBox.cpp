/*
 * Toggles when a touch ends, reports the new state to a callback and draws the cross over the
 * background while selected. Only the background can adapt the size, and both pictures fill it.
 */
#include "engine/ui/CheckBox.h"

#include "UiDraw.h"

namespace engine::ui {

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    CheckBox* c = create();
    if (c) c->loadTextures(background, cross, type);
    return c;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& cross, TextureResType type) {
    bool frame = type == TextureResType::Plist;
    if (background_.load(background, frame) && background_.isLoaded()) adaptSizeTo(background_.size());
    cross_.load(cross, frame);
}

void CheckBox::onTouchPhase(TouchEventType type, Touch*) {
    if (type != TouchEventType::Ended) return;
    selected_ = !selected_;
    if (!checkCallback_) return;
    // The callback may replace itself or release this box, so a copy is called and the box is
    // retained until it returns. selected_ has already changed, so the callback sees the new
    // state.
    auto cb = checkCallback_;
    retain();
    cb(this, selected_ ? EventType::Selected : EventType::Unselected);
    release();
}

void CheckBox::draw(DrawContext& context, const AffineTransform& world) {
    const Size& s = getContentSize();
    Rect r(0.f, 0.f, s.width, s.height);
    background_.draw(context, world, r, getDisplayedColor(), getDisplayedOpacity());
    if (selected_) cross_.draw(context, world, r, getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace engine::ui

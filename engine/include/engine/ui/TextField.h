#pragma once

#include <functional>
#include <string>

#include "engine/ui/Text.h"

namespace engine::ui {

// An editable text. A tap inside attaches it to the (headless) keyboard; while attached,
// insertText / deleteBackward edit it as typing would, within the maximum length.
class TextField : public Text {
public:
    enum class EventType { AttachWithIme = 0, DetachWithIme = 1, InsertText = 2, DeleteBackward = 3 };
    using TextFieldCallback = std::function<void(Ref* sender, EventType type)>;

    ENGINE_CREATE_FUNC(TextField)
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;

    void setPlaceHolder(const std::string& text) {
        placeholder_ = text;
        relayout();
    }
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& color) { placeholderColor_ = color; }
    const Color4B& getPlaceHolderColor() const { return placeholderColor_; }
    void setMaxLengthEnabled(bool on) { maxLengthEnabled_ = on; }
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    // Characters (UTF-8 code points).
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool on) { password_ = on; }
    bool isPasswordEnabled() const { return password_; }

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return attached_; }
    // Typing: appends what fits within the maximum length; false when not attached.
    bool insertText(const std::string& text);
    bool deleteBackward();
    void addEventListener(TextFieldCallback callback) { fieldCallback_ = std::move(callback); }

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    const std::string& measuredString() const override { return text_.empty() ? placeholder_ : text_; }
    void onTouchPhase(TouchEventType type, Touch* touch) override;
    void fire(EventType type);

    std::string placeholder_;
    Color4B placeholderColor_{127, 127, 127, 255};
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool password_ = false;
    bool attached_ = false;
    TextFieldCallback fieldCallback_;
};

}  // namespace engine::ui

#pragma once

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class EditBoxDelegate;

// A one-line text input over a background picture. There is no keyboard: openKeyboard()
// (or a tap on the box) starts editing, typeText() stands for what the player types, and
// pressReturn() / closeKeyboard() end it. setText() from code notifies nobody.
class EditBox : public Widget {
public:
    enum class InputMode {
        Any = 0,
        EmailAddress = 1,
        Numeric = 2,
        PhoneNumber = 3,
        Url = 4,
        Decimal = 5,
        SingleLine = 6
    };
    enum class InputFlag {
        Password = 0,
        Sensitive = 1,
        InitialCapsWord = 2,
        InitialCapsSentence = 3,
        InitialCapsAllCharacters = 4,
        LowercaseAllCharacters = 5
    };
    enum class KeyboardReturnType { Default = 0, Done = 1, Send = 2, Search = 3, Go = 4, Next = 5 };

    // Autoreleased; `background` is the picture (file or sprite-frame name), drawn as a nine-slice
    // over `size` (corners a third of the picture each way).
    static EditBox* create(const Size& size, const std::string& background,
                           TextureResType type = TextureResType::Local);
    EditBox();
    ~EditBox() override;
    bool init() override;

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text) { placeholder_ = text; }
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFontColor(const Color3B& color) { placeholderColor_ = color; }
    const Color3B& getPlaceholderFontColor() const { return placeholderColor_; }
    void setPlaceholderFontName(const std::string& name) { placeholderFont_ = name; }
    void setPlaceholderFontSize(int size) { placeholderSize_ = size; }
    int getPlaceholderFontSize() const { return placeholderSize_; }
    void setFontName(const std::string& name) { font_ = name; }
    const std::string& getFontName() const { return font_; }
    void setFontSize(int size) { fontSize_ = size; }
    int getFontSize() const { return fontSize_; }
    void setFont(const std::string& name, int size) {
        font_ = name;
        fontSize_ = size;
    }
    void setFontColor(const Color3B& color) { fontColor_ = color; }
    const Color3B& getFontColor() const { return fontColor_; }
    // Characters (UTF-8 code points); <= 0: no limit. Longer text is cut.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag) { inputFlag_ = flag; }
    InputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    // Not owned; cleared with null.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }
    const std::string& getBackgroundFile() const { return background_.name(); }

    // Starts editing: began. Nothing when already editing.
    void openKeyboard();
    // Ends editing: ended (no return). Nothing when not editing.
    void closeKeyboard();
    bool isEditing() const { return editing_; }
    // A touch phase as the box's own touch handling gets it: ended opens the keyboard (as if
    // the player had tapped the box).
    void touchDownAction(Ref* sender, TouchEventType type);
    // The player's typing: the whole text becomes `text` (cut to the maximum length), then
    // changed. False (nothing happens) when not editing.
    bool typeText(const std::string& text);
    // The return key: ended, then return. False when not editing.
    bool pressReturn();

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    void onTouchPhase(TouchEventType type, Touch* touch) override;

    std::string text_;
    std::string placeholder_;
    Color3B placeholderColor_{127, 127, 127};
    std::string placeholderFont_;
    int placeholderSize_ = 20;
    std::string font_;
    int fontSize_ = 20;
    Color3B fontColor_{255, 255, 255};
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::SingleLine;
    InputFlag inputFlag_ = InputFlag::InitialCapsAllCharacters;
    KeyboardReturnType returnType_ = KeyboardReturnType::Default;
    EditBoxDelegate* delegate_ = nullptr;
    Picture background_;
    bool editing_ = false;
};

}  // namespace engine::ui

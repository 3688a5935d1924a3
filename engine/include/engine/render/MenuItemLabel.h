#pragma once

#include "engine/render/MenuItem.h"

namespace engine {

class Label;

// A menu item showing a label: the item takes the label's size; selected, it shows 1.2 times
// larger about its centre; disabled, its label turns grey.
class MenuItemLabel : public MenuItem {
public:
    static constexpr float kSelectedScale = 1.2f;

    // Autoreleased; null for a null label.
    static MenuItemLabel* create(Label* label, Callback callback = nullptr);
    Label* getLabel() const { return label_; }
    // Sets the label's text and takes its new size.
    void setString(const std::string& text);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void fitLabel();
    Label* label_ = nullptr;  // a child
    float normalScale_ = 1.f;
    Color3B normalColor_;
};

}  // namespace engine

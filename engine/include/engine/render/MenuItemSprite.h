#pragma once

#include "engine/render/MenuItem.h"

namespace engine {

// A menu item over pictures: the normal one, the selected one while selected and the disabled
// one while disabled (each falls back to the normal one). The item takes the normal one's size.
class MenuItemSprite : public MenuItem {
public:
    // Autoreleased; null without a normal picture. The nodes become the item's children.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    // The picture shown now.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    bool initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback);
    void showState();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace engine

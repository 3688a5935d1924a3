#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

// Holds MenuItems and hands them touches: one touch at a time, scene-graph priority, claimed
// (and swallowed) only when it begins on an enabled, visible item. The menu covers the window
// and stands at its centre, so items are placed relative to the screen's centre.
class Menu : public Node {
public:
    ENGINE_CREATE_FUNC(Menu)
    // Autoreleased, holding the items (nulls skipped).
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    Menu();
    ~Menu() override;
    bool init() override;

    // A selected item removed while the finger is down ends that touch with nothing selected.
    void removeChild(Node* child, bool cleanup = true) override;

    // A disabled menu claims no touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Stacks the items top to bottom (left to right) about the menu's origin, `padding` apart.
    void alignItemsVertically(float padding = 5.f);
    void alignItemsHorizontally(float padding = 5.f);
    // The item a finger is on, or null.
    MenuItem* getSelectedItem() const { return selectedItem_; }

    void onExit() override;

private:
    MenuItem* itemAt(const Vec2& worldPoint) const;
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);
    std::vector<MenuItem*> items() const;

    EventListenerTouchOneByOne* listener_ = nullptr;
    MenuItem* selectedItem_ = nullptr;  // one of the children
    int touchId_ = -1;
    bool enabled_ = true;
};

}  // namespace engine

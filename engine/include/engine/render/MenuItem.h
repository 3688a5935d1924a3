#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

// A tappable entry of a Menu. The menu selects it while a finger is on it and activates it
// (its callback) when the finger is lifted over it. A disabled item takes no touches.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    ENGINE_CREATE_FUNC(MenuItem)
    static MenuItem* create(Callback callback);

    // Replaces the earlier callback; an empty one clears it.
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Runs the callback when enabled (the item and its callback are kept alive meanwhile).
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The content rectangle in design space (what a touch must hit).
    Rect worldRect() const;

protected:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace engine

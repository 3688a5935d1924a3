#pragma once

#include <string>

namespace engine::ui {

class EditBox;

// Notifications of an EditBox, in this order for one edit: began, changed (each change),
// ended, return.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

}  // namespace engine::ui

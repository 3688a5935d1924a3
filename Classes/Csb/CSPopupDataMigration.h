#pragma once

#include <functional>
#include <string>

#include "Base/ButtonVaneAdapter.h"
#include "engine/scene/Node.h"

namespace engine::ui {
class ActionTimeline;
}

// The dialog of the data-transfer screen: a plain node over one of four scene files by its
// type, with a close button and, for the takeover confirmation, a confirm button. Its "mask"
// takes the touches meant for the screen behind. It answers one press only. Main thread only.
class CSPopupDataMigration : public engine::Node, public ButtonVaneAdapter<int> {
public:
    enum PopupType {
        kPopupTypeConfirm = 0,     // confirm the takeover
        kPopupTypeIssued = 1,      // a code was issued
        kPopupTypeShowIssued = 2,  // the code issued earlier
        kPopupTypeDone = 3,        // takeover done
        kPopupTypeError = 4,
    };
    enum ErrorType {
        kErrorNone = 0,
        kErrorIssue = 1,  // the long connection-error text
        kErrorConnection = 2,
        kErrorInvalidCode = 3,
        kErrorLimit = 4,  // the code was taken over too often
    };
    enum BtnType { kBtnClose = 0, kBtnConfirm = 1 };

    static constexpr const char* kAnimationKey = "SCHEDULE_ONCE_DELAY_ANIMATION";

    // Null when allocation fails; a missing scene file leaves the dialog empty (logged).
    static CSPopupDataMigration* create(PopupType type, const std::string& code, ErrorType error);
    // The scene file of a dialog type; "" for an unknown type.
    static const char* fileOf(PopupType type);
    // "text_02" of the error dialog.
    static std::string errorText(ErrorType error);

    // "in" from its first frame; the root is shown at once.
    virtual void show();
    // "out"; onHidden runs at its last frame, or at once when the file has no "out".
    virtual void hide(std::function<void()> onHidden);
    virtual void pushClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    virtual void pushMigrate(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    virtual engine::Node* getBaseSprite() const { return baseSprite_; }
    virtual void setBaseSprite(engine::Node* sprite) { baseSprite_ = sprite; }

    // Runs at most once, with the first button pressed.
    void setButtonCB(std::function<void(BtnType)> callback) { buttonCB_ = std::move(callback); }
    PopupType getPopupType() const { return type_; }
    ErrorType getErrorType() const { return error_; }
    engine::Node* getRoot() const { return root_; }

    CSPopupDataMigration(PopupType type, std::string code, ErrorType error);
    // Builds the dialog; true also without its scene file.
    bool init() override;

private:
    void initUI();
    void fillTexts();
    void pushButtonCommon(BtnType button);
    // A fresh timeline of the file on the root, in place of the earlier one; null without a file.
    engine::ui::ActionTimeline* newTimeline();

    PopupType type_;
    std::string code_;
    ErrorType error_;
    std::string fileName_;
    engine::Node* root_ = nullptr;
    engine::Node* baseSprite_ = nullptr;
    std::function<void(BtnType)> buttonCB_;
};

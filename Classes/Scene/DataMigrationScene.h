#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Base/ButtonVaneAdapter.h"
#include "Base/SceneVane.h"
#include "Csb/CSPopupDataMigration.h"
#include "engine/ui/EditBoxDelegate.h"

class DataMigrationService;
namespace engine::ui {
class EditBox;
}

// The data-transfer screen: issues a transfer code for this device's save, or takes over the
// save of a code typed in from another device. Every issue and takeover waits for a good
// answer of the time service first. One dialog at a time: the next opens once the one shown
// has gone. Back goes to the feeding screen; a completed takeover starts again from a new
// start-up screen. It sits inside a plain holder scene. Main thread only.
class DataMigrationScene : public SceneVane,
                           public ButtonVaneAdapter<std::string>,
                           public engine::ui::EditBoxDelegate {
public:
    static constexpr const char* kCsbName = "csb/data_migration/main.csb";
    static constexpr const char* kRemovePopupKey = "SCHEDULE_ONCE_DELAY_REMOVE_POPUP";
    static constexpr const char* kTimerKey = "DataMigrationScene::updateTimer";
    static constexpr const char* kEditBoxName = "migration_code";
    static constexpr const char* kTitleIssue = "引き継ぎコードを発行";
    static constexpr const char* kTitleShowIssued = "発行済引き継ぎコードを確認";
    static constexpr int kPopupZOrder = 2147483647;
    static constexpr int kPopupTag = 2;
    static constexpr int kTimeConnectTimeout = 5;  // seconds

    // The holder scene with a new screen in it; null on failure.
    static engine::Scene* createScene();
    // The screen alone (tests reach it through the holder's only child as well).
    static DataMigrationScene* create();

    DataMigrationScene();
    ~DataMigrationScene() override;

    void initUI() override;
    // 2: the feeding screen; 0: a new start-up screen; both through the white cut.
    void onMoveScene(long sceneId) override;
    void onEnter() override;
    void onExit() override;

    virtual void pushBtnClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    virtual void pushBtnGenerateId(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    virtual void pushBtnMigrate(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
    void editBoxEditingDidEnd(engine::ui::EditBox*) override {}
    void editBoxTextChanged(engine::ui::EditBox*, const std::string&) override {}
    // The typed text becomes the code to take over.
    void editBoxReturn(engine::ui::EditBox* box) override;
    virtual engine::Node* getBase() const { return base_; }
    virtual void setBase(engine::Node* base) { base_ = base; }
    virtual engine::ui::EditBox* getEditBox() const { return editBox_; }
    virtual void setEditBox(engine::ui::EditBox* box) { editBox_ = box; }

    // Opens a dialog with the held code once the dialog shown (if any) has gone. Without
    // onButton its close button only hides it.
    void showPopup(CSPopupDataMigration::PopupType type,
                   std::function<void(CSPopupDataMigration::BtnType)> onButton);
    void showErrorPopup(CSPopupDataMigration::ErrorType error);
    // Hides the dialog shown; onHidden runs once it has been removed, at once without a dialog.
    void hidePopup(std::function<void()> onHidden);
    void setBusy(bool busy);
    void setAllButtonEnabled(bool enabled);
    // The issue button's title from the held code; while idle, also asks the time service,
    // whose good answer drops an expired code.
    void setButtonTitle();
    void updateTimer(float delta);
    void clearEditBox();

    bool getIsBusy() const { return isBusy_; }
    const std::string& getInputMigrationId() const { return inputMigrationId_; }
    // The dialog shown; null while none is (or while one is closing).
    CSPopupDataMigration* getPopup() const { return popup_; }

private:
    void initEditBox();
    // Asks the time service and hands the answer to the common service; then(ok) runs only
    // while the screen is on the stage.
    void askServerTime(std::function<void(bool ok)> then);
    void openPopup(CSPopupDataMigration::PopupType type, const std::string& code,
                   CSPopupDataMigration::ErrorType error,
                   std::function<void(CSPopupDataMigration::BtnType)> onButton);
    void onPopupRemoved();
    void onConfirmMigrate(CSPopupDataMigration::BtnType button);
    void showMigrateResult(int result);

    DataMigrationService* service_;
    std::string inputMigrationId_;
    bool isBusy_ = false;
    bool titleTimeAsked_ = false;              // a title refresh's time request is unanswered
    engine::Node* base_ = nullptr;             // child of the screen
    engine::ui::EditBox* editBox_ = nullptr;   // child of the base
    CSPopupDataMigration* popup_ = nullptr;    // child of the base while shown
    CSPopupDataMigration* closing_ = nullptr;  // child of the base until removed
    std::vector<std::function<void()>> afterClose_;
};

/*
 * Shows one of several data migration dialogs, choosing scene file, buttons and texts by popup
 * type. init builds everything but leaves it invisible; show reveals it and plays "in", and hide
 * plays "out" and then notifies the caller. A tap disables the buttons and reports the pressed one
 * through buttonCB_ once. The dialog does not close itself, so the owner reacts to that report by
 * calling hide.
 */
#include "Csb/CSPopupDataMigration.h"

#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "Manager/GameManager.h"
#include "engine/base/Log.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/Widget.h"

namespace {
// Marks the dialog's timeline action on root_, so that newTimeline can find and stop the previous
// one.
constexpr int kTimelineTag = 1000;
}

CSPopupDataMigration* CSPopupDataMigration::create(PopupType type, const std::string& code, ErrorType error) {
    return create_func<CSPopupDataMigration>::create(type, code, error);
}

CSPopupDataMigration::CSPopupDataMigration(PopupType type, std::string code, ErrorType error)
    : type_(type), code_(std::move(code)), error_(error), fileName_(fileOf(type)) {}

const char* CSPopupDataMigration::fileOf(PopupType type) {
    switch (type) {
        case kPopupTypeConfirm:
            return "csb/data_migration/popup_alert.csb";
        case kPopupTypeIssued:
        case kPopupTypeShowIssued:
            return "csb/data_migration/popup_issue.csb";
        case kPopupTypeDone:
            return "csb/data_migration/popup_success.csb";
        case kPopupTypeError:
            return "csb/data_migration/popup_error.csb";
    }
    // A value outside the enum ends here; the empty name makes initUI return without building
    // anything.
    return "";
}

std::string CSPopupDataMigration::errorText(ErrorType error) {
    switch (error) {
        case kErrorConnection:
            return "※通信エラーが発生しました。";
        case kErrorInvalidCode:
            return "※入力されたコードは無効です。";
        case kErrorLimit:
            return "※引き継ぎ可能回数を超えています。";
        case kErrorNone:
        case kErrorIssue:
            // Both give an empty string: kErrorNone has nothing to say, and the wording for
            // kErrorIssue is written in fillTexts, across other text nodes.
            break;
    }
    return "";
}

bool CSPopupDataMigration::init() {
    if (!Node::init()) return false;
    // A scene file that fails to load does not fail init. The dialog then exists without a root:
    // show does nothing, and hide calls its callback immediately.
    initUI();
    return true;
}

void CSPopupDataMigration::initUI() {
    if (fileName_.empty()) return;
    root_ = engine::ui::SceneReader::createNode(fileName_);
    if (!root_) {
        engine::log("CSPopupDataMigration: no scene file \"%s\"", fileName_.c_str());
        return;
    }
    setContentSize(root_->getContentSize());
    addChild(root_);
    root_->setVisible(false);
    if (auto* mask = dynamic_cast<engine::ui::Widget*>(root_->getChildByName("mask")))
        mask->setTouchEnabled(true);

    // Buttons and texts are looked up under this node, so it must be set before any of them.
    setBaseSprite(root_->getChildByName("window"));
    initBtn();
    addBtnDefaultInfo(kBtnClose, baseSprite_, "//btn_01");
    registerBtnFuncEnded(kBtnClose, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        pushClose(sender, type);
    });
    if (type_ == kPopupTypeConfirm) {
        addBtnDefaultInfo(kBtnConfirm, baseSprite_, "//btn_02");
        registerBtnFuncEnded(kBtnConfirm,
                             [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                                 pushMigrate(sender, type);
                             });
        // The confirm dialog keeps the texts of its scene file; it is the only type with a second
        // button.
        return;
    }
    fillTexts();
}

void CSPopupDataMigration::fillTexts() {
    const SystemWordEntity words = GameManager::getInstance()->getSystemWordEntity();
    switch (type_) {
        case kPopupTypeShowIssued:
            CsbNodes::setText(baseSprite_, {"text_01"}, words.data_migration_id_publish_text);
            // the code as for a new one
            [[fallthrough]];
        case kPopupTypeIssued:
            CsbNodes::hide(baseSprite_, {"text_02"});
            CsbNodes::setText(baseSprite_, {"code"}, code_);
            break;
        case kPopupTypeDone:
            CsbNodes::setText(baseSprite_, {"text_01"}, words.data_migration_done_text);
            break;
        case kPopupTypeError:
            // For kErrorIssue this clears text_02, and the message goes to text_01 and text_03
            // instead. For kErrorLimit, say, only text_02 is written and the other two keep the
            // scene's wording.
            CsbNodes::setText(baseSprite_, {"text_02"}, errorText(error_));
            if (error_ == kErrorIssue) {
                CsbNodes::setText(baseSprite_, {"text_01"}, "\u3000\u3000通信エラーが発生しました。");
                CsbNodes::setText(
                    baseSprite_, {"text_03"},
                    "通信エラーが発生しました。\nしばらくお待ち頂くか、\n通信環境が良いところで\n"
                    "再度お試しください。");
            }
            break;
        case kPopupTypeConfirm:
            break;
    }
}

engine::ui::ActionTimeline* CSPopupDataMigration::newTimeline() {
    if (!root_) return nullptr;
    engine::ui::ActionTimeline* timeline = engine::ui::SceneReader::createTimeline(fileName_);
    if (!timeline) return nullptr;
    // Stopped only after the new timeline has been created, so a failed load leaves the running
    // one alone. Without the stop, two timelines would drive the same nodes at once.
    root_->stopActionByTag(kTimelineTag);
    timeline->setTag(kTimelineTag);
    root_->runAction(timeline);
    return timeline;
}

void CSPopupDataMigration::show() {
    if (!root_) return;
    if (engine::ui::ActionTimeline* first = newTimeline()) {
        first->play("in", false);
        // Holds the dialog on the first frame of "in" before it becomes visible, so the scene's
        // resting layout does not flash up until the animation starts.
        first->gotoFrameAndPause(first->getStartFrame());
    }
    root_->setVisible(true);
    // Playback starts from the scheduler with no delay, using a fresh timeline that replaces the
    // paused one.
    scheduleOnce(
        [this](float) {
            if (engine::ui::ActionTimeline* timeline = newTimeline()) timeline->play("in", false);
        },
        0.f, kAnimationKey);
}

void CSPopupDataMigration::hide(std::function<void()> onHidden) {
    // If hide comes before the scheduled start of "in", that start has to be cancelled, or it
    // would replace the "out" timeline and onHidden would not be called.
    unschedule(kAnimationKey);
    engine::ui::ActionTimeline* timeline = newTimeline();
    // without an "out" to wait for, the dialog is hidden at once
    if (!timeline || !timeline->isAnimationInfoExists("out")) {
        // This path only notifies: visibility and parent stay unchanged, so taking the dialog off
        // the screen is up to onHidden.
        if (onHidden) onHidden();
        return;
    }
    timeline->setLastFrameCallFunc(std::move(onHidden));
    timeline->play("out", false);
}

void CSPopupDataMigration::pushClose(engine::Ref*, engine::ui::Widget::TouchEventType) {
    pushButtonCommon(kBtnClose);
}

void CSPopupDataMigration::pushMigrate(engine::Ref*, engine::ui::Widget::TouchEventType) {
    pushButtonCommon(kBtnConfirm);
}

void CSPopupDataMigration::pushButtonCommon(BtnType button) {
    // Both buttons go off whichever was tapped, so a second tap cannot report while the dialog is
    // closing. Types without the confirm button get null for that key and skip it. Nothing in this
    // class turns them on again.
    for (int key : {kBtnClose, kBtnConfirm})
        if (engine::ui::Button* widget = getButton(key)) widget->setEnabled(false);
    if (!buttonCB_) return;
    // cleared before the call: the callback may close this dialog
    std::function<void(BtnType)> callback = std::move(buttonCB_);
    buttonCB_ = nullptr;
    callback(button);
}

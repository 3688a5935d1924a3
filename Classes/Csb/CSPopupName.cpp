/*
 * Shows and hides a text input whose edit box is built over a field of the scene file. show stores
 * the OK callback, plays "in", opens the keyboard and only then frees the buttons. Both buttons go
 * through hide, and the text is read at the last frame of "out". The edit box delegate methods are
 * empty, so nothing reacts while the player types.
 */
#include "Csb/CSPopupName.h"

#include "Base/create_func.h"
#include "Csb/RankingBlock.h"
#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/TextField.h"

namespace {
constexpr int kTimelineTag = 1000;
}

CSPopupName* CSPopupName::create() {
    return create_func<CSPopupName>::create();
}

CSPopupName::CSPopupName() = default;

bool CSPopupName::init() {
    if (!Node::init()) return false;
    initBtn();
    root_ = engine::ui::SceneReader::createNode(kCsbName);
    // With no scene file root_ stays null, which is why show and hide test it before they call
    // playOnce, which does not.
    if (!root_) {
        engine::log("CSPopupName: no scene file \"%s\"", kCsbName);
        return true;
    }
    addChild(root_);
    root_->setVisible(false);

    addBtnDefaultInfo(0, root_, "//btn_yes");
    addBtnDefaultInfo(1, root_, "//btn_no");
    registerBtnFuncEnded(
        0, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { pushOk(sender, type); });
    registerBtnFuncEnded(
        1, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { pushClose(sender, type); });

    const SystemWordEntity words = RankingBlock::readWords();
    RankingBlock::setText(RankingBlock::child(root_, {"window", "group", "btn_yes", "Text"}),
                          words.rename_yes);
    RankingBlock::setText(RankingBlock::child(root_, {"window", "group", "btn_no", "Text"}), words.rename_no);

    // The scene's text field serves as a template that gives the edit box its size and place. Its
    // own placeholder is emptied so that it does not show along with the box's.
    auto* field =
        dynamic_cast<engine::ui::TextField*>(RankingBlock::child(root_, {"window", "name", "TextField"}));
    if (!field) return true;
    field->setPlaceHolder("");
    editBox_ = engine::ui::EditBox::create(field->getContentSize(), "editbox.png");
    if (!editBox_) return true;
    // the root stays at the origin and unscaled, so world and root space agree
    editBox_->setPosition(field->convertToWorldSpace(field->getAnchorPointInPoints()));
    editBox_->setPlaceHolder(kPlaceholder);
    editBox_->setPlaceholderFontColor(engine::Color3B(128, 128, 128));
    editBox_->setText("");
    editBox_->setFontColor(engine::Color3B(0, 0, 0));
    editBox_->setReturnType(engine::ui::EditBox::KeyboardReturnType::Done);
    editBox_->setInputMode(engine::ui::EditBox::InputMode::SingleLine);
    editBox_->setDelegate(this);
    root_->addChild(editBox_);
    return true;
}

void CSPopupName::setButtonsTouchable(bool touchable) {
    for (int key : {0, 1})
        if (engine::ui::Button* button = getButton(key)) button->setTouchEnabled(touchable);
}

void CSPopupName::playOnce(const std::string& name, std::function<void()> onLastFrame) {
    // Stopping the earlier timeline keeps two from driving the same nodes. An "out" cut off by a
    // new show does not reach its last frame and so cannot hide the reopened popup.
    root_->stopAllActions();
    engine::ui::ActionTimeline* timeline = engine::ui::SceneReader::createTimeline(kCsbName);
    // The callback still runs when there is no timeline, so the popup opens and closes without
    // animation instead of getting stuck.
    if (!timeline) {
        if (onLastFrame) onLastFrame();
        return;
    }
    timeline->setTag(kTimelineTag);
    root_->runAction(timeline);
    timeline->play(name, false);
    timeline->setLastFrameCallFunc(std::move(onLastFrame));
}

void CSPopupName::show(std::string, std::function<void(std::string)> onOk) {
    if (!root_) return;
    setButtonsTouchable(false);
    onOk_ = std::move(onOk);
    root_->setVisible(true);
    // hide turns the box off separately from the root, so showing the root alone would leave the
    // box invisible.
    if (editBox_) editBox_->setVisible(true);
    playOnce("in", [this] {
        if (editBox_) editBox_->openKeyboard();
        // The delay runs on the popup, not on root_, so the stopAllActions in playOnce does not
        // cancel it. The buttons wake 0.5 seconds after the last frame of "in".
        runAction(engine::Sequence::create(engine::DelayTime::create(kButtonDelay),
                                           engine::CallFunc::create([this] { setButtonsTouchable(true); }),
                                           nullptr));
    });
}

void CSPopupName::hide(std::function<void(std::string)> cb) {
    if (!root_) return;
    if (editBox_) {
        editBox_->closeKeyboard();
        editBox_->setVisible(false);
    }
    playOnce("out", [this, cb] {
        root_->setVisible(false);
        // The text is read at the end of "out", not at the tap; without an edit box the callback
        // gets an empty string.
        if (cb) cb(editBox_ ? editBox_->getText() : std::string());
    });
}

void CSPopupName::pushOk(engine::Ref*, engine::ui::Widget::TouchEventType) {
    hide(onOk_);
}

void CSPopupName::pushClose(engine::Ref*, engine::ui::Widget::TouchEventType) {
    // With a null callback the typed text reaches nobody, though the box still holds it.
    hide(nullptr);
}

/*
 * Gives a button found by name its press look, tap sound and touch callbacks. setBaseProc records
 * the widget's resting look and routes its touches to pushBtn, which shows the look, picks the
 * callback and takes the press lock for a completed tap. releaseBtn gives the lock back, at once
 * or through a delayed action on the parent. The widget is looked up again under the parent for
 * each use, and the parent is not owned, so it must stay alive as long as the wrapper is used.
 */
#include "Base/ButtonVane.h"

#include <new>

#include "Base/SoundManager.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditorActionPlayer.h"

using engine::ui::Widget;

// True from an accepted touch end until the release step or initBtn clears it.
bool ButtonVane::_ended = false;

ButtonVane* ButtonVane::create() {
    auto* vane = new (std::nothrow) ButtonVane();
    if (vane && vane->init()) {
        // The caller must retain the result to keep it, as ButtonVaneAdapter does.
        vane->autorelease();
        return vane;
    }
    delete vane;
    return nullptr;
}

bool ButtonVane::init() {
    return Node::init();
}

bool ButtonVane::setBaseProc(engine::Node* parent, const std::string& name, const std::string& animationFile,
                             const std::string& pushAnimation, const std::string& releaseAnimation,
                             bool simpleEffect) {
    // an empty name ("" or a bare "//") names no button
    if (!parent || name.empty() || name == "//") return false;
    auto* button = dynamic_cast<engine::ui::Button*>(parent->findChildByName(name));
    if (!button) return false;

    // the widget's listener may outlive this wrapper
    button->addTouchEventListener(
        [self = engine::makeWeak(this)](engine::Ref* sender, Widget::TouchEventType type) {
            if (ButtonVane* vane = self.get()) vane->pushBtn(sender, type);
        });
    // lock, unlock and the simple press look all work from these values, so bind while the button
    // is in its resting state; a dimmed or shifted look would be taken as the normal one.
    storedOpacity_ = button->getOpacity();
    storedColor_ = button->getColor();
    storedY_ = button->getPositionY();
    parentNode_ = parent;
    name_ = name;
    animationFile_ = animationFile;
    pushAnimation_ = pushAnimation;
    releaseAnimation_ = releaseAnimation;
    simpleEffect_ = simpleEffect;
    return true;
}

void ButtonVane::setPushSE(const char* file) {
    // Null is stored as an empty name, so both mean no sound.
    pushSE_ = file ? file : "";
    if (!soundManager_) soundManager_ = SoundManager::getInstance();
    if (!pushSE_.empty()) soundManager_->preloadEffect(pushSE_.c_str());
}

void ButtonVane::setCallFunc(ButtonTouchCallback began, ButtonTouchCallback moved, ButtonTouchCallback ended,
                             ButtonTouchCallback canceled) {
    began_ = std::move(began);
    moved_ = std::move(moved);
    ended_ = std::move(ended);
    canceled_ = std::move(canceled);
}

// Replaces one callback and leaves the other three, whereas setCallFunc replaces all four.
void ButtonVane::attachCallafunc(int kind, ButtonTouchCallback callback) {
    switch (kind) {
        case 0:
            began_ = std::move(callback);
            break;
        case 1:
            moved_ = std::move(callback);
            break;
        case 2:
            ended_ = std::move(callback);
            break;
        case 3:
            canceled_ = std::move(callback);
            break;
        default:
            break;
    }
}

engine::ui::Button* ButtonVane::getButton() const {
    if (!parentNode_) return nullptr;
    // Searching by name on every call avoids a stale pointer when the widget in the tree has been
    // replaced.
    return dynamic_cast<engine::ui::Button*>(parentNode_->findChildByName(name_));
}

void ButtonVane::lock(bool gray) {
    auto* button = getButton();
    if (!button) return;
    // The fraction is cut off: 255 becomes 212 and 200 becomes 166. The input is the stored
    // colour, so locking twice does not darken twice.
    auto dim = [](uint8_t c) { return static_cast<uint8_t>(c / 1.2); };
    button->setColor(engine::Color3B(dim(storedColor_.r), dim(storedColor_.g), dim(storedColor_.b)));
    button->setEnabled(false);
    if (gray) {
        button->setBright(false);
        button->setTouchEnabled(false);
    }
}

void ButtonVane::unlock() {
    auto* button = getButton();
    if (!button) return;
    // Undoes both forms of lock, so the caller need not remember whether gray was set.
    button->setColor(storedColor_);
    button->setEnabled(true);
    button->setBright(true);
    button->setTouchEnabled(true);
}

void ButtonVane::initBtn() {
    _ended = false;
}

void ButtonVane::action(kPushType type) {
    auto* button = getButton();
    if (!button) return;
    if (simpleEffect_) {
        if (type == kPush) {
            // Half the stored opacity, so 255 gives 127, and 5 points off the stored height.
            // Starting from stored values keeps repeated presses from adding up.
            button->setOpacity(static_cast<uint8_t>(storedOpacity_ / 2));
            button->setPositionY(storedY_ - 5.f);
        } else {
            button->setOpacity(storedOpacity_);
            button->setPositionY(storedY_);
        }
        return;
    }
    // Without the simple effect the look is an editor animation; an empty file or animation name
    // plays nothing.
    const std::string& animation = type == kPush ? pushAnimation_ : releaseAnimation_;
    if (!animationFile_.empty() && !animation.empty())
        engine::ui::EditorActionPlayer::getInstance()->playActionByName(animationFile_, animation);
}

ButtonTouchCallback ButtonVane::callbackOf(Widget::TouchEventType type) const {
    switch (type) {
        case Widget::TouchEventType::Began:
            return began_;
        case Widget::TouchEventType::Moved:
            return moved_;
        case Widget::TouchEventType::Ended:
            return ended_;
        case Widget::TouchEventType::Canceled:
            return canceled_;
    }
    return nullptr;
}

void ButtonVane::pushBtn(engine::Ref* sender, Widget::TouchEventType type) {
    // A callback may close the popup that owns this button: keep this wrapper and the node
    // that runs the release until the call is over, and call a copy of the callback.
    retain();
    engine::Node* parent = parentNode_;
    engine::safeRetain(parent);
    const ButtonTouchCallback callback = callbackOf(type);
    // Began and Moved are passed on even while the press lock is held; Ended and Canceled test it.
    switch (type) {
        case Widget::TouchEventType::Began:
            action(kPush);
            if (callback) callback(sender, type);
            break;
        case Widget::TouchEventType::Moved:
            if (callback) callback(sender, type);
            break;
        case Widget::TouchEventType::Ended:
            // Comes before the lock test, so a button whose tap is dropped still gets its release
            // look.
            action(kRelease);
            if (_ended) break;
            // Taken before the callback runs, so a touch end arriving during the callback is
            // dropped too.
            _ended = true;
            if (!pushSE_.empty() && soundManager_) soundManager_->playEffect(pushSE_.c_str(), false, 1.0f);
            if (callback) callback(sender, type);
            // Called after the callback, so the release interval counts from the callback's
            // return.
            releaseBtn();
            break;
        case Widget::TouchEventType::Canceled:
            // A cancel plays no tap sound and does not take the lock itself.
            action(kRelease);
            if (_ended) break;
            if (callback) callback(sender, type);
            releaseBtn();
            break;
    }
    engine::safeRelease(parent);
    release();
}

void ButtonVane::releaseBtn() {
    // With no interval, or no parent to run the delay on, the lock is cleared at once.
    if (releaseInterval_ <= 0.f || !parentNode_) {
        _ended = false;
        return;
    }
    // The delay runs on the parent because this wrapper is not in the node tree. The final step
    // captures nothing, so it does not depend on the wrapper still existing. The adapter's
    // destructor clears the lock as well, which matters if the parent goes away before the delay
    // ends.
    parentNode_->runAction(engine::Sequence::create(engine::DelayTime::create(releaseInterval_),
                                                    engine::CallFunc::create([] { _ended = false; })));
}

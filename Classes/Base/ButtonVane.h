#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
}
class SoundManager;

// (sender, touch kind): began 0, moved 1, ended 2, canceled 3.
using ButtonTouchCallback = std::function<void(engine::Ref* sender, engine::ui::Widget::TouchEventType type)>;

// Wraps a button widget found by name in a loaded scene file: the press look, the tap sound,
// four touch callbacks, and one press lock shared by every button of the app, so that a touch
// end anywhere within the release interval of a completed tap is dropped. Never added to the
// node tree; its adapter's reference keeps it alive. Main thread only.
class ButtonVane : public engine::Node {
public:
    enum kPushType { kPush = 0, kRelease = 1 };

    // Every member empty or zero; null when set-up fails.
    static ButtonVane* create();

    // Binds to the first match of name under parent ("//name" searches the whole subtree).
    // False, with nothing changed, when nothing matches or the match is not a button.
    bool setBaseProc(engine::Node* parent, const std::string& name, const std::string& animationFile,
                     const std::string& pushAnimation, const std::string& releaseAnimation,
                     bool simpleEffect);
    // Stores and preloads the tap sound; empty: no sound.
    void setPushSE(const char* file);
    // Seconds the press lock holds after a completed tap; 0 releases it when the callback returns.
    void setReleaseInterval(float seconds) { releaseInterval_ = seconds; }
    float getReleaseInterval() const { return releaseInterval_; }
    void setCallFunc(ButtonTouchCallback began, ButtonTouchCallback moved, ButtonTouchCallback ended,
                     ButtonTouchCallback canceled);
    // kind 0..3; other values change nothing.
    void attachCallafunc(int kind, ButtonTouchCallback callback);
    // The widget, looked up again by name; null when nothing matches or it is not a button.
    engine::ui::Button* getButton() const;

    // Stored colour / 1.2, disabled; with gray also not bright and not touchable.
    void lock(bool gray);
    // Stored colour, enabled, bright, touchable.
    void unlock();

    // Clears the press lock.
    static void initBtn();
    static bool isPressLocked() { return _ended; }

    void action(kPushType type);
    void pushBtn(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void releaseBtn();

    const std::string& getBtnName() const { return name_; }
    const std::string& getPushSE() const { return pushSE_; }
    engine::Node* getParentNode() const { return parentNode_; }

private:
    ButtonVane() = default;
    bool init() override;
    ButtonTouchCallback callbackOf(engine::ui::Widget::TouchEventType type) const;

    static bool _ended;

    engine::Node* parentNode_ = nullptr;  // not owned
    std::string name_;
    bool simpleEffect_ = false;
    std::string pushSE_;
    std::string animationFile_;
    std::string pushAnimation_;
    std::string releaseAnimation_;
    engine::Color3B storedColor_;
    uint8_t storedOpacity_ = 0;
    float storedY_ = 0.f;
    float releaseInterval_ = 0.f;
    SoundManager* soundManager_ = nullptr;
    ButtonTouchCallback began_, moved_, ended_, canceled_;
};

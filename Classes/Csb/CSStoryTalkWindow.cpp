/*
 * Shows a story line in the talk window: who speaks, the words, and colours and a picture chosen
 * by speaker. init finds the content node first, since initUI looks up the labels below it, then
 * addBtnEvent listens for taps on the panel. For a new line both updateText and updateWindowDesign
 * must be called, because they read the line separately and change different parts.
 */
#include "Csb/CSStoryTalkWindow.h"

#include "Base/create_func.h"
#include "Csb/CSStoryTalkTap.h"
#include "Csb/CsbNodes.h"
#include "Csb/StoryLine.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "DataModel/Entity/SpeakerEntity.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

// The tap icon's place: this far from the window's right edge, this high (points).
constexpr float kTapRightInset = 50.f;
constexpr float kTapY = 58.f;

// Adds full alpha, because the label's text colour takes four channels while the speaker tables
// hold three.
engine::Color4B opaque(const engine::Color3B& c) {
    return engine::Color4B(c.r, c.g, c.b, 255);
}

}  // namespace

CSStoryTalkWindow* CSStoryTalkWindow::create() {
    return create_func<CSStoryTalkWindow>::create();
}

CSStoryTalkWindow::CSStoryTalkWindow() {
    csbName_ = kCsbName;
}

bool CSStoryTalkWindow::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    // May be null; the look-ups through CsbNodes accept that and find nothing, so the labels stay
    // null too.
    content_ = root_->getChildByName("Node");
    initUI();
    addBtnEvent();
    return true;
}

void CSStoryTalkWindow::initUI() {
    tap_ = CSStoryTalkTap::create();
    if (tap_) {
        // In a window 640 points wide the icon goes to x = 640 - 50 = 590, y = 58.
        tap_->setPosition(engine::Director::getInstance()->getWinSize().width - kTapRightInset, kTapY);
        addChild(tap_);
    }
    // The whole line goes into "Text_content_01", so the other three labels are emptied to remove
    // the scene file's own text.
    for (const char* name : {"Text_content_02", "Text_content_03", "Text_content_04"})
        CsbNodes::setText(content_, {name}, "");
    speakerName_ = dynamic_cast<engine::ui::Text*>(CsbNodes::at(content_, {"Text_name"}));
    message_ = dynamic_cast<engine::ui::Text*>(CsbNodes::at(content_, {"Text_content_01"}));
}

void CSStoryTalkWindow::addBtnEvent() {
    initBtn();
    panel_ = dynamic_cast<engine::ui::Widget*>(root_->getChildByName("Panel"));
    // Without the panel the window still works but reports no taps.
    if (!panel_) return;
    panel_->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::Ended) return;
        // The copy keeps the running function alive if the callback sets another one.
        const std::function<void()> callback = onTapPanelBtnCB_;
        if (callback) callback();
    });
}

// Colours of the name; getMsgColor holds a separate set for the words. Speaker 2, for example, has
// (241, 182, 105) here and (190, 147, 91) there, so a new speaker needs a case in both.
engine::Color3B CSStoryTalkWindow::getSpeakerColor(int speaker) {
    switch (speaker) {
        case 1:
            return engine::Color3B(255, 158, 182);
        case 2:
            return engine::Color3B(241, 182, 105);
        case 3:
            return engine::Color3B(170, 170, 170);
        default:
            return engine::Color3B(0, 0, 0);
    }
}

engine::Color3B CSStoryTalkWindow::getMsgColor(int speaker) {
    switch (speaker) {
        case 1:
            return engine::Color3B(231, 133, 133);
        case 2:
            return engine::Color3B(190, 147, 91);
        case 3:
            return engine::Color3B(137, 137, 137);
        default:
            return engine::Color3B(0, 0, 0);
    }
}

std::string CSStoryTalkWindow::getWindowImage(int speaker) {
    switch (speaker) {
        case 1:
            return "story/talk_window_01.png";
        case 2:
            return "story/talk_window_02.png";
        // Speaker 3 has no case of its own and shares the third picture with unknown ids, although
        // its colours are its own.
        default:
            return "story/talk_window_03.png";
    }
}

void CSStoryTalkWindow::updateText(int storyId) {
    const StoryDetailEntity line = StoryLine::read(storyId);
    SpeakerEntity speaker;
    // The line's speaker number is the row id of the name and also the key to the colours below.
    SqliteDAOTmpl<SpeakerEntity>::getInstance()->getEntityDataById(line.speaker, speaker);
    if (speakerName_) {
        speakerName_->setString(speaker.speaker_name);
        speakerName_->setTextColor(opaque(getSpeakerColor(line.speaker)));
    }
    if (message_) {
        message_->setString(line.word);
        message_->setTextColor(opaque(getMsgColor(line.speaker)));
    }
}

void CSStoryTalkWindow::updateWindowDesign(int storyId) {
    // The sprite is looked up on each call and not kept; if it is missing, the picture is left
    // alone and the line is not read.
    if (auto* window = dynamic_cast<engine::Sprite*>(CsbNodes::at(content_, {"window"})))
        window->setTexture(getWindowImage(StoryLine::read(storyId).speaker));
}

void CSStoryTalkWindow::playIn(std::function<void()> onEnd) {
    playAnimation("in", false, std::move(onEnd));
}

void CSStoryTalkWindow::playOut(std::function<void()> onEnd) {
    playAnimation("false", false, std::move(onEnd));
}

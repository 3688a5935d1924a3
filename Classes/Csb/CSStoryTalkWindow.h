#pragma once

#include <functional>
#include <string>

#include "Base/BaseCsb.h"
#include "engine/base/Types.h"

class CSStoryTalkTap;
namespace engine::ui {
class Text;
class Widget;
}  // namespace engine::ui

// The story's talk window ("csb/main_ui/talk_window_01.csb"): the speaker's name and the line,
// coloured by speaker, on the speaker's window picture, with the tap icon in its corner. A tap
// on the window reports through OnTapPanelBtnCB. Main thread only.
class CSStoryTalkWindow : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/talk_window_01.csb";

    // Null when the scene file cannot be loaded.
    static CSStoryTalkWindow* create();

    CSStoryTalkWindow();
    bool init() override;

    virtual CSStoryTalkTap* getCSStoryTalkTap() const { return tap_; }
    virtual void setCSStoryTalkTap(CSStoryTalkTap* tap) { tap_ = tap; }
    virtual engine::ui::Widget* getWindowPanel() const { return panel_; }
    virtual std::function<void()> getOnTapPanelBtnCB() const { return onTapPanelBtnCB_; }
    virtual void setOnTapPanelBtnCB(std::function<void()> callback) {
        onTapPanelBtnCB_ = std::move(callback);
    }
    virtual engine::ui::Text* getSpeakerName() const { return speakerName_; }
    virtual engine::ui::Text* getMessage() const { return message_; }

    void initUI();
    void addBtnEvent();
    // The line's speaker name and words, in the speaker's colours.
    void updateText(int storyId);
    // The speaker's window picture.
    void updateWindowDesign(int storyId);
    void playIn(std::function<void()> onEnd);
    // The closing animation, named "false" in the scene file.
    void playOut(std::function<void()> onEnd);

    // Colours and window picture by speaker id; ids other than 1..3 give black and the third
    // picture.
    static engine::Color3B getSpeakerColor(int speaker);
    static engine::Color3B getMsgColor(int speaker);
    static std::string getWindowImage(int speaker);

private:
    CSStoryTalkTap* tap_ = nullptr;  // a child
    engine::Node* content_ = nullptr;
    engine::ui::Widget* panel_ = nullptr;
    engine::ui::Text* speakerName_ = nullptr;
    engine::ui::Text* message_ = nullptr;
    std::function<void()> onTapPanelBtnCB_;
};

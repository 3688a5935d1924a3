#pragma once

#include <functional>

#include "Base/BaseCsb.h"

class CSStoryChara;
class CSStoryTalkWindow;
namespace engine {
class Sprite;
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The story screen's background ("csb/main_ui/story_scene.csb"): the grade and stage texts,
// the background picture, the character and the talk window, the share button and a panel that
// takes taps anywhere else. The children are owned by the node tree. Main thread only.
class CSStoryBg : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/story_scene.csb";
    // Folder of the background pictures that story lines and grades name.
    static constexpr const char* kBackgroundFolder = "background/giving_food/";

    // Null when the scene file cannot be loaded.
    static CSStoryBg* create();

    CSStoryBg();
    bool init() override;

    virtual CSStoryTalkWindow* getCSStoryTalkWindow() const { return talkWindow_; }
    virtual void setCSStoryTalkWindow(CSStoryTalkWindow* window) { talkWindow_ = window; }
    virtual CSStoryChara* getCSStoryChara() const { return chara_; }
    virtual void setCSStoryChara(CSStoryChara* chara) { chara_ = chara; }
    virtual engine::ui::Widget* getBgPanel() const { return bgPanel_; }
    virtual std::function<void()> getOnTapShareBtnCB() const { return onTapShareBtnCB_; }
    virtual void setOnTapShareBtnCB(std::function<void()> callback) {
        onTapShareBtnCB_ = std::move(callback);
    }
    virtual std::function<void()> getOnTapBgPanelCB() const { return onTapBgPanelCB_; }
    virtual void setOnTapBgPanelCB(std::function<void()> callback) { onTapBgPanelCB_ = std::move(callback); }
    virtual engine::ui::Text* getGradeText() const { return gradeText_; }
    virtual void setGradeText(engine::ui::Text* text) { gradeText_ = text; }
    virtual engine::ui::Text* getStageText() const { return stageText_; }
    virtual void setStageText(engine::ui::Text* text) { stageText_ = text; }
    virtual engine::Sprite* getBgSprite() const { return bgSprite_; }
    virtual void setBgSprite(engine::Sprite* sprite) { bgSprite_ = sprite; }

    void initUI();
    void addBtnEvent();
    // The line's background picture; false (nothing changed) when the line names none, or a
    // name that is not a bare file name.
    bool updateBackgroundImage(int storyId);
    // The picture of that name in the background folder; false for a name that is not bare.
    bool setBackgroundImage(const std::string& name);
    void onTapShareBtn(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapBgPanel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    void initGradeText();
    void initStageText();
    void initBgSprite();
    void initCsb();

    CSStoryTalkWindow* talkWindow_ = nullptr;
    CSStoryChara* chara_ = nullptr;
    engine::ui::Widget* bgPanel_ = nullptr;
    engine::ui::Text* gradeText_ = nullptr;
    engine::ui::Text* stageText_ = nullptr;
    engine::Sprite* bgSprite_ = nullptr;
    std::function<void()> onTapShareBtnCB_;
    std::function<void()> onTapBgPanelCB_;
};

/*
 * Builds the story screen's backdrop and reports taps on it. init loads the scene file, then
 * initUI fills the two labels from the player's grade and adds the character and the talk window,
 * and addBtnEvent connects the touches. Later the picture is changed by story id or by name, both
 * through setBackgroundImage. Pointers into the node tree stay null when a node is missing or has
 * another type, without failing init, so code using them has to check.
 */
#include "Csb/CSStoryBg.h"

#include "Base/create_func.h"
#include "Csb/CSStoryChara.h"
#include "Csb/CSStoryTalkWindow.h"
#include "Csb/CsbNodes.h"
#include "Csb/StoryLine.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "DataModel/Entity/StageNameEntity.h"
#include "Manager/GameManager.h"
#include "Service/WordService.h"
#include "Utils/AssetName.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

CSStoryBg* CSStoryBg::create() {
    return create_func<CSStoryBg>::create();
}

CSStoryBg::CSStoryBg() {
    csbName_ = kCsbName;
}

bool CSStoryBg::init() {
    // The steps below use root_ unchecked, so init must stop here when there is none.
    if (!BaseCsb::init() || root_ == nullptr) return false;
    initUI();
    addBtnEvent();
    return true;
}

void CSStoryBg::initUI() {
    initGradeText();
    initStageText();
    initBgSprite();
    initCsb();
}

void CSStoryBg::initGradeText() {
    gradeText_ = dynamic_cast<engine::ui::Text*>(root_->getChildByName("grade_text"));
    if (!gradeText_) return;
    const int grade = gameManager_->getPlayerEntity().grade;
    WordService* words = gameManager_->getWordSvc();
    // Grade 0 or a missing word service clears the label, so the scene file's sample text does not
    // stay visible.
    gradeText_->setString(grade != 0 && words ? words->getGradeWord(grade) : std::string());
}

void CSStoryBg::initStageText() {
    stageText_ = dynamic_cast<engine::ui::Text*>(root_->getChildByName("stage_text"));
    if (!stageText_) return;
    StageNameEntity stage;
    // The player's grade doubles as the row id of the stage name.
    SqliteDAOTmpl<StageNameEntity>::getInstance()->getEntityDataById(gameManager_->getPlayerEntity().grade,
                                                                     stage);
    stageText_->setString(stage.name);
}

void CSStoryBg::initBgSprite() {
    // The sprite sits inside a parent node of the same name, hence the repeated link in the chain.
    bgSprite_ = dynamic_cast<engine::Sprite*>(CsbNodes::at(root_, {"bg_main", "bg_main"}));
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (bgSprite_) bgSprite_->setPosition(win.width * 0.5f, win.height * 0.5f);
}

void CSStoryBg::initCsb() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    chara_ = CSStoryChara::create();
    if (chara_) {
        // Centred across, two fifths of the way up: a 640 by 960 window gives (320, 384).
        chara_->setPosition(win.width * 0.5f, win.height * 2.f / 5.f);
        addChild(chara_, 0);
    }
    talkWindow_ = CSStoryTalkWindow::create();
    if (talkWindow_) {
        // The node "talk_window" serves as a position marker; without it the window is still
        // added, at its default position.
        if (engine::Node* place = root_->getChildByName("talk_window"))
            talkWindow_->setPosition(place->getPosition());
        // Order 1 draws the talk window over the character, which has order 0.
        addChild(talkWindow_, 1);
    }
}

void CSStoryBg::addBtnEvent() {
    initBtn();
    addBtnDefaultInfo(0, root_, "//btn_share");
    registerBtnFuncEnded(0, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        onTapShareBtn(sender, type);
    });
    if (ButtonVane* share = getButtonVane(0)) share->setPushSE("common_camera.mp3");
    bgPanel_ = dynamic_cast<engine::ui::Widget*>(root_->getChildByName("bg_panel"));
    if (bgPanel_) {
        // The listener passes on each touch phase it receives, so onTapBgPanel does the filtering
        // for Ended.
        bgPanel_->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            onTapBgPanel(sender, type);
        });
    }
}

bool CSStoryBg::setBackgroundImage(const std::string& name) {
    const std::string bare = AssetName::bareOrEmpty(name);
    // An empty result covers a missing name as well as one that is not bare; either way the
    // current picture stays.
    if (bare.empty() || !bgSprite_) return false;
    bgSprite_->setTexture(kBackgroundFolder + bare);
    return true;
}

bool CSStoryBg::updateBackgroundImage(int storyId) {
    return setBackgroundImage(StoryLine::read(storyId).bg_image);
}

void CSStoryBg::onTapShareBtn(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::Ended) return;
    // A copy is called so that the callback can set a new one without destroying the function that
    // is running.
    const std::function<void()> callback = onTapShareBtnCB_;
    if (callback) callback();
}

void CSStoryBg::onTapBgPanel(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::Ended) return;
    const std::function<void()> callback = onTapBgPanelCB_;
    if (callback) callback();
}

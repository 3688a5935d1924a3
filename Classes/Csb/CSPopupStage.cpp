/*
 * Announces the player's new stage with its grade word, name and picture. init() needs the window
 * group before it binds buttons or fills texts, and takes the grade from the player record at that
 * moment, so a later grade change does not alter an open popup. show() plays the sound and starts
 * "in" after a delay; sharing leaves the popup open, while closing plays "out" and then removes
 * it.
 */
#include "Csb/CSPopupStage.h"

#include <cstdio>

#include "Base/SoundManager.h"
#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "DataModel/Entity/StageNameEntity.h"
#include "DataModel/Entity/SystemWordEntity.h"
#include "Manager/GameManager.h"
#include "Service/WordService.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/ui/Text.h"

CSPopupStage* CSPopupStage::create() {
    return create_func<CSPopupStage>::create();
}

CSPopupStage::CSPopupStage() {
    csbName_ = "csb/main_ui/popup_stage.csb";
}

std::string CSPopupStage::stagePicture(int grade) {
    char name[64];
    // Grade 7 gives bg_stage_07.jpg and grade 12 gives bg_stage_12.jpg; a third digit widens the
    // number instead of being cut. The longest int still fits the buffer.
    std::snprintf(name, sizeof name, "background/bg_stage/bg_stage_%02d.jpg", grade);
    return name;
}

bool CSPopupStage::init() {
    if (!PopupCsb::init() || !root_) return false;
    group_ = windowGroup();
    if (!group_) return false;
    setPosition(0.f, 0.f);
    addBtnEvent();
    initText();
    gotoFrameAndPause(0);
    return true;
}

void CSPopupStage::playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupStage::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, group_, "//btn_yes", &CSPopupStage::onTapShare);
    bindBtn(1, group_, "//btn_no", &CSPopupStage::onTapClose);
}

void CSPopupStage::initText() {
    SystemWordEntity words;
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words);
    // Without a game manager the grade is 0, which then also selects the stage name and the
    // picture.
    const int grade = gameManager_ ? gameManager_->getPlayerEntity().grade : 0;
    WordService* wordSvc = gameManager_ ? gameManager_->getWordSvc() : nullptr;
    StageNameEntity stage;
    SqliteDAOTmpl<StageNameEntity>::getInstance()->getEntityDataById(grade, stage);

    auto set = [this](std::initializer_list<const char*> path, const std::string& value) {
        CsbNodes::setText(group_, path, value);
    };
    set({"title", "Text_title"}, words.new_stage_popup_title);
    set({"grade", "Text_grade"}, wordSvc ? wordSvc->getGradeWord(grade) : "");
    set({"grade", "Text_stage"}, stage.name);
    set({"btn_yes", "Text"}, words.new_stage_popup_share_btn_text);
    set({"btn_no", "Text"}, words.close_button_word);
    if (auto* comment = dynamic_cast<engine::ui::Text*>(CsbNodes::at(group_, {"comment", "Text_01"}))) {
        comment->setString(words.new_stage_popup_description);
        // Anchors the text by its top left corner, so the position below fixes that corner and a
        // longer description grows downwards and to the right.
        comment->setAnchorPoint(engine::Vec2(0.f, 1.f));
        comment->setPosition(40.f, 96.f);
    }
    // The whole description goes into the first text, so the second is hidden to keep its scene
    // text from showing.
    if (engine::Node* second = CsbNodes::at(group_, {"comment", "Text_02"})) second->setVisible(false);
    // a grade without a picture shows the empty frame
    if (engine::Node* holder = CsbNodes::at(group_, {"stage_mask", "Node_1"})) {
        if (engine::Sprite* picture = engine::Sprite::create(stagePicture(grade)))
            holder->addChild(picture);
        else
            engine::log("CSPopupStage: no stage picture for grade %d", grade);
    }
}

void CSPopupStage::show() {
    if (SoundManager* sound = SoundManager::getInstance())
        sound->playEffect("se_new_release.mp3", false, 1.0f);
    // The sound starts at once and the animation after kShowDelay. The action runs on the popup
    // itself, so the popup should already be in the screen.
    runAction(engine::Sequence::create(engine::DelayTime::create(kShowDelay),
                                       engine::CallFunc::create([this] { playIn(nullptr); })));
}

void CSPopupStage::playIn(std::function<void()> onEnd) {
    playAnimation("in", false, std::move(onEnd));
}

void CSPopupStage::playOut(std::function<void()> onEnd) {
    playAnimation("out", false, [this, onEnd = std::move(onEnd)] {
        // The owner's callback comes first because the removal after it can release the popup.
        if (onEnd) onEnd();
        removeFromParent();
    });
}

void CSPopupStage::onTapShare() {
    // Calls a copy, so the callback may replace the stored one while it runs.
    if (const auto cb = shareCB_) cb();
}

void CSPopupStage::onTapClose() {
    playOut(hideCB_);
}

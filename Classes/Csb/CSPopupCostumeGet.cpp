/*
 * Builds a popup around one costume: its cell, texts from the system words and the costume's own
 * row, and two buttons. init finds the group first, since buttons, cell and texts are all searched
 * for below it. A tap is only passed on to the owner's callback, and the popup stays until playOut
 * is called.
 */
#include "Csb/CSPopupCostumeGet.h"

#include <string>

#include "Base/SoundManager.h"
#include "Csb/CSClosetCostumePanel.h"
#include "Csb/CsbNodes.h"
#include "DataModel/Entity/CostumeNameEntity.h"
#include "DataModel/Entity/SystemWordEntity.h"
#include "Manager/GameManager.h"
#include "Service/CommonService.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"

CSPopupCostumeGet::CSPopupCostumeGet(int costumeId, bool showRealityIcon, bool closetTitle)
    : costumeId_(costumeId), showRealityIcon_(showRealityIcon), closetTitle_(closetTitle) {
    csbName_ = "csb/main_ui/popup_get_01.csb";
}

bool CSPopupCostumeGet::init() {
    if (!PopupCsb::init() || !root_) return false;
    setPosition(0.f, 0.f);
    group_ = windowGroup();
    if (!group_) return false;
    addBtnEvent();
    initUI();
    // initUI returns nothing; a null panel_ is how it reports a missing holder or a cell that
    // could not be created.
    if (!panel_) return false;
    initText();
    gotoFrameAndPause(0);
    return true;
}

void CSPopupCostumeGet::playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupCostumeGet::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, group_, "//btn_yes", &CSPopupCostumeGet::onTapCostumeChange);
    bindBtn(1, group_, "//btn_no", &CSPopupCostumeGet::onTapClose);
}

void CSPopupCostumeGet::initUI() {
    engine::Node* holder = CsbNodes::at(group_, {"Node_costume"});
    if (!holder) return;
    holder->setOpacity(0);
    panel_ = create_func<CSClosetCostumePanel>::create(costumeId_);
    if (!panel_) return;
    holder->addChild(panel_);
    panel_->setGlobalZOrder(kPanelGlobalZ);
    // Reached only once the cell exists. The icon is optional, and its visibility is set both
    // ways, so the scene's own setting does not matter.
    if (engine::Node* icon = CsbNodes::at(group_, {"reality_icon"})) icon->setVisible(showRealityIcon_);
}

void CSPopupCostumeGet::initText() {
    SystemWordEntity words;
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words);
    CostumeNameEntity costume;
    SqliteDAOTmpl<CostumeNameEntity>::getInstance()->getEntityDataById(costumeId_, costume);
    // The flag changes only the title; the other texts are the same for both kinds of popup.
    CsbNodes::setText(group_, {"title", "Text_title"},
                      closetTitle_ ? words.costume_get_popup_title : words.new_costume_get_popup_title);
    CsbNodes::setText(group_, {"Text_ability_01"}, words.new_costume_get_popup_ability);
    CsbNodes::setText(group_, {"btn_yes", "Text"}, words.new_costume_get_popup_dressed);
    CsbNodes::setText(group_, {"btn_no", "Text"}, words.close_button_word);
    CsbNodes::setText(group_, {"Text_commentary"}, costume.description);
    CsbNodes::setText(group_, {"Text_ability_02"}, costume.ability);
}

void CSPopupCostumeGet::show(bool withJingle) {
    if (!withJingle) {
        playIn();
        return;
    }
    if (SoundManager* sound = SoundManager::getInstance())
        sound->playEffect("se_new_release.mp3", false, 1.0f);
    // The wait is an action on this popup, so it advances only while the popup is in a running
    // scene, and removing the popup before 1.3 seconds have passed drops the pending "in".
    runAction(engine::Sequence::create(engine::DelayTime::create(kShowDelay),
                                       engine::CallFunc::create([this] { playIn(); })));
}

void CSPopupCostumeGet::playIn() {
    playAnimation("in", false, nullptr);
}

void CSPopupCostumeGet::playOut() {
    // The popup leaves its parent in the last-frame callback, so "out" is seen to its end and the
    // object is not touched afterwards.
    playAnimation("out", false, [this] { removeFromParent(); });
}

void CSPopupCostumeGet::onTapCostumeChange() {
    // The event goes out before the owner's callback and does not depend on one being set, so it
    // counts taps, not completed costume changes.
    if (gameManager_)
        if (CommonService* common = gameManager_->getCommonSvc())
            common->sendEvent("costume", std::to_string(costumeId_));
    if (const auto cb = onTapCostumeChangeCB_) cb();
}

void CSPopupCostumeGet::onTapClose() {
    // A copy is run, so the owner may replace the callback from inside it.
    if (const auto cb = onTapCloseCB_) cb();
}

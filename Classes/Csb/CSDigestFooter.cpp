/*
 * Builds the digestion footer: init loads the scene file, attaches the balloon, fever button and
 * character to it, and connects the feeding button to a tap handler. Afterwards
 * setGivingFoodEnabled switches that button, with the tutorial's state having the last word. A tap
 * runs the callback stored at that moment, or nothing when none is set.
 */
#include "Csb/CSDigestFooter.h"

#include "Base/create_func.h"
#include "Csb/CSCommonChara.h"
#include "Csb/CSDigestCharaBalloon.h"
#include "Field/DigestFeverBtn.h"
#include "Manager/GameManager.h"
#include "Service/TutorialService.h"
#include "engine/ui/Button.h"

namespace {

// A missing manager or tutorial service counts as not done, so the feeding button stays locked
// when the state cannot be read.
bool tutorialDone() {
    GameManager* gm = GameManager::getInstance();
    TutorialService* tutorial = gm ? gm->getTutorialSvc() : nullptr;
    return tutorial && tutorial->isReachedPhase(TutorialService::kPhaseFinished);
}

void placeAt(engine::Node* child, engine::Node* marker) {
    if (child && marker) child->setPosition(marker->getPosition());
}

}  // namespace

CSDigestFooter* CSDigestFooter::create() {
    return create_func<CSDigestFooter>::create();
}

bool CSDigestFooter::init() {
    if (!CSDigestCsb::init()) return false;
    charaBalloon_ = CSDigestCharaBalloon::create();
    if (charaBalloon_) {
        // Only the marker's position is copied, as the balloon becomes a child of the footer and
        // not of the marker. A missing marker leaves the position untouched.
        placeAt(charaBalloon_, findNode({"chara_balloon_02"}));
        addChild(charaBalloon_);
    }
    feverBtn_ = DigestFeverBtn::create();
    if (feverBtn_) {
        placeAt(feverBtn_, findNode({"btn_fever"}));
        addChild(feverBtn_);
    }
    btnGivingFood_ = dynamic_cast<engine::ui::Button*>(findNode({"btn_main", "btn_main"}));
    if (btnGivingFood_ && !tutorialDone()) btnGivingFood_->setEnabled(false);
    chara_ = CSCommonChara::create(0);
    // The figure in the scene file is hidden even when no character could be created to replace
    // it.
    if (engine::Node* placeholder = findNode({"btn_shuffle", "sd_chara", "sd_chara_01"}))
        placeholder->setVisible(false);
    if (chara_) {
        if (engine::Node* holder = findNode({"btn_shuffle", "sd_chara"})) holder->addChild(chara_);
        chara_->playLoop();
    }
    initBtn();
    addBtnDefaultInfo(0, findNode({"btn_main"}), "//btn_main");
    registerBtnFuncEnded(0, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        onTapGivingFood(sender, type);
    });
    return true;
}

void CSDigestFooter::setGivingFoodEnabled(bool enabled) {
    // Passing true before the tutorial is finished still disables the button.
    if (btnGivingFood_) btnGivingFood_->setEnabled(enabled && tutorialDone());
}

void CSDigestFooter::onTapGivingFood(engine::Ref*, engine::ui::Widget::TouchEventType) {
    if (onTapGivingFoodCB_) onTapGivingFoodCB_();
}

void CSDigestFooter::onTapShuffle(engine::Ref*, engine::ui::Widget::TouchEventType) {
    if (onTapShuffleCB_) onTapShuffleCB_();
}

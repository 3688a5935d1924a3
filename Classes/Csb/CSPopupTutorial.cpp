/*
 * Shows one tutorial page at a time and turns pages in place: the player's current phase picks the
 * text and picture, and a tap advances that phase through the tutorial service before both are
 * read again. The popup keeps no page number of its own, so updateText and updateImage have to run
 * after proceedTutorial. Closing runs the hide callback first, then plays "out" and detaches the
 * popup at its end.
 */
#include "Csb/CSPopupTutorial.h"

#include "Csb/CSCommonChara.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "DataModel/Entity/SystemWordEntity.h"
#include "Manager/GameManager.h"
#include "Service/TutorialService.h"
#include "Utils/AssetName.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

// Where the page text starts inside "comment" (points, top-left anchor).
const engine::Vec2 kTextTopLeft(20.f, 196.f);

// Null without a game manager, so callers test the result before using it.
TutorialService* tutorialService() {
    GameManager* manager = GameManager::getInstance();
    return manager ? manager->getTutorialSvc() : nullptr;
}

}  // namespace

CSPopupTutorial::CSPopupTutorial() {
    csbName_ = kCsbName;
}

bool CSPopupTutorial::init() {
    if (!PopupCsb::init() || !root_) return false;
    group_ = windowGroup();
    if (!group_) return false;
    setPosition(0.f, 0.f);
    addBtnEvent();
    initUI();
    gotoFrameAndPause(0);
    return true;
}

engine::Node* CSPopupTutorial::findInGroup(const std::string& name) const {
    return group_ ? group_->getChildByName(name) : nullptr;
}

// Read afresh on each call rather than cached, so that a call after proceedTutorial sees the new
// phase. Without a manager the phase counts as 0.
int CSPopupTutorial::currentPhase() {
    GameManager* manager = GameManager::getInstance();
    return manager ? manager->getPlayerEntity().tutorial_phase : 0;
}

void CSPopupTutorial::playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupTutorial::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, group_, "//btn_no", &CSPopupTutorial::onTapNext);
}

void CSPopupTutorial::initUI() {
    updateImage();
    updateText();
    if (engine::Node* comment = findInGroup("comment")) {
        if (engine::Node* text = comment->getChildByName("Text_01")) {
            // The anchor goes with kTextTopLeft: (20, 196) is then the corner where the first line
            // starts, and longer text grows downwards.
            text->setAnchorPoint(engine::Vec2(0.f, 1.f));
            text->setPosition(kTextTopLeft);
        }
        for (const char* name : {"Text_02", "Text_03", "Text_04", "Text_05"}) {
            if (engine::Node* other = comment->getChildByName(name)) other->setVisible(false);
        }
    }
    // chosen once for the first page
    SystemWordEntity words;
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words);
    TutorialService* tutorial = tutorialService();
    const bool closes = tutorial && tutorial->getIsPopupClose(currentPhase());
    if (engine::Node* button = findInGroup("btn_no")) {
        if (auto* caption = dynamic_cast<engine::ui::Text*>(button->getChildByName("Text")))
            caption->setString(closes ? words.close_button_word : words.tutorial_popup_next);
    }
    engine::Node* mask = findInGroup("chara_mask");
    engine::Node* holder = mask ? mask->getChildByName("sd_chara") : nullptr;
    // Leaves out only the character; the page and the button caption are already filled, which is
    // why this part comes last.
    if (!holder) return;
    // The character created below takes the placeholder's place under the same holder, so both
    // must not show.
    if (engine::Node* placeholder = holder->getChildByName("sd_chara_01")) placeholder->setVisible(false);
    chara_ = CSCommonChara::create(0);
    if (chara_) {
        holder->addChild(chara_);
        chara_->playLoop();
    }
}

void CSPopupTutorial::updateText() {
    engine::Node* comment = findInGroup("comment");
    auto* text = comment ? dynamic_cast<engine::ui::Text*>(comment->getChildByName("Text_01")) : nullptr;
    TutorialService* tutorial = tutorialService();
    // Without a service the text is cleared instead of leaving the scene file's own text or the
    // previous page's.
    if (text) text->setString(tutorial ? tutorial->getTutorialText(currentPhase()) : std::string());
}

void CSPopupTutorial::updateImage() {
    engine::Node* mask = findInGroup("image_mask");
    auto* picture = mask ? dynamic_cast<engine::Sprite*>(mask->getChildByName("tutorial_bg")) : nullptr;
    if (!picture) return;
    TutorialService* tutorial = tutorialService();
    // The name is joined to "tutorial/", so it has to be a bare file name: "page.png" would load
    // "tutorial/page.png". An empty result skips the load, and a load that fails ends in the same
    // cleared picture.
    const std::string name =
        AssetName::bareOrEmpty(tutorial ? tutorial->getTutorialImage(currentPhase()) : "");
    // a page without a usable picture shows none rather than the previous page's
    if (name.empty() || !picture->setTexture("tutorial/" + name)) picture->setTexture(nullptr);
}

void CSPopupTutorial::setNextTouchable(bool touchable) {
    if (auto* button = dynamic_cast<engine::ui::Widget*>(findInGroup("btn_no")))
        button->setTouchEnabled(touchable);
}

void CSPopupTutorial::show() {
    playAnimation("in", false, nullptr);
    setNextTouchable(true);
}

void CSPopupTutorial::playOut(std::function<void()>) {
    // The hide callback runs as closing starts, not when "out" has ended as the terms popup does
    // with its own. It is copied so that it may replace hideCB_ while running.
    const std::function<void()> hide = hideCB_;
    if (hide) hide();
    playAnimation("out", false, [this] { removeFromParent(); });
}

void CSPopupTutorial::onTapNext(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::Ended) return;
    // Switched off before anything else, and left off by both closing branches, so a tap during
    // "out" cannot run the hide callback again or advance another phase. Only a turned page
    // switches it back on.
    setNextTouchable(false);
    TutorialService* tutorial = tutorialService();
    // Asked about the phase being shown, before proceedTutorial, so a closing page ends the popup
    // without advancing the phase here. A missing service closes it too, as no further page could
    // be read.
    if (!tutorial || tutorial->getIsPopupClose(currentPhase())) {
        playOut(nullptr);
        return;
    }
    tutorial->proceedTutorial();
    // pages that never close must not carry the phase past the end of the tutorial
    if (tutorial->isReachedPhase(TutorialService::kPhaseFinished)) {
        playOut(nullptr);
        return;
    }
    updateText();
    updateImage();
    setNextTouchable(true);
}

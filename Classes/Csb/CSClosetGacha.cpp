/*
 * Fills the gacha panel from the database and passes taps on the draw button to the owner. initUI
 * must run before initText, since it loads the costume ids that the ability texts are looked up
 * by. Figures, labels and ids are matched by index across parallel arrays of four. init plays none
 * of the three animations, so the owner picks the state to show.
 */
#include "Csb/CSClosetGacha.h"

#include "Csb/CSCommonChara.h"
#include "Csb/CsbNodes.h"
#include "DataModel/Entity/CostumeNameEntity.h"
#include "DataModel/Entity/GachaEntity.h"
#include "DataModel/Entity/SystemWordEntity.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

namespace {

// Entry i here, in kAbilityLabels and in costumeIds_ belongs to the same prize; reordering one
// alone would put the wrong ability under a figure.
const char* const kCharaNodes[] = {"chara_costume_01", "chara_costume_02", "chara_costume_03",
                                   "chara_costume_04"};
const char* const kAbilityLabels[] = {"Text_ability_01", "Text_ability_02", "Text_ability_03",
                                      "Text_ability_04"};

}  // namespace

CSClosetGacha::CSClosetGacha() {
    csbName_ = kCsbName;
}

bool CSClosetGacha::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    initUI();
    initText();
    addBtnEvent();
    return true;
}

void CSClosetGacha::initUI() {
    GachaEntity gacha;
    // Cleared first so that an id of 1 after the lookup shows that the row was really read.
    gacha.id = 0;
    SqliteDAOTmpl<GachaEntity>::getInstance()->getEntityDataById(1, gacha);
    if (gacha.id != 1) engine::log("CSClosetGacha: no gacha row 1");
    costumeIds_ = {gacha.costume_id_1, gacha.costume_id_2, gacha.costume_id_3, gacha.costume_id_4};

    for (std::size_t i = 0; i < costumeIds_.size(); ++i) {
        engine::Node* slot = root_->getChildByName(kCharaNodes[i]);
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(slot)) widget->setTouchEnabled(false);
        engine::Node* holder = slot ? slot->getChildByName("sd_chara") : nullptr;
        // A missing node costs only this figure: charas_[i] stays null and the loop goes on with
        // the next prize.
        if (holder == nullptr) continue;
        // Done before the id is tested, so a slot without a costume does not show the placeholder
        // figure either.
        CsbNodes::hide(holder, {"sd_chara_01"});
        // a figure for id 0 would show the player's own costume as a prize
        if (costumeIds_[i] == 0) continue;
        if ((charas_[i] = CSCommonChara::create(costumeIds_[i]))) holder->addChild(charas_[i]);
    }
}

void CSClosetGacha::initText() {
    SystemWordEntity words;
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words);
    for (const char* label : {"Text_1", "Text_2", "Text_3"})
        CsbNodes::setText(root_, {"Text_1", label}, words.special_costume_get_title);
    for (const char* label : {"Text_1", "Text_2"})
        CsbNodes::setText(root_, {"Text_2", label}, words.special_costume_get_description);
    CsbNodes::setText(root_, {"Text_3"}, words.special_costume_get_probability);
    CsbNodes::setText(root_, {"btn_impossible", "Text_button"}, words.closet_scene_gacha_impossible_text);
    for (std::size_t i = 0; i < costumeIds_.size(); ++i) {
        // A new entity each round keeps the previous costume's ability from carrying over to a
        // slot whose id is 0.
        CostumeNameEntity name;
        if (costumeIds_[i] != 0)
            SqliteDAOTmpl<CostumeNameEntity>::getInstance()->getEntityDataById(costumeIds_[i], name);
        CsbNodes::setText(root_, {kAbilityLabels[i]}, name.ability);
    }
}

void CSClosetGacha::addBtnEvent() {
    initBtn();
    addBtnDefaultInfo(kDrawBtnKey, root_, "//btn_draw");
    registerBtnFuncEnded(kDrawBtnKey,
                         [this](engine::Ref*, engine::ui::Widget::TouchEventType) { onTapDrawBtn(); });
    // Only "btn_draw" has a handler here, but both buttons must let a drag pass to whatever
    // scrolls beneath them.
    for (const char* name : {"//btn_draw", "//btn_impossible"})
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(root_->findChildByName(name)))
            widget->setSwallowTouches(false);
}

void CSClosetGacha::onTapDrawBtn() {
    if (!onTapDrawBtnCB_) return;
    // Runs a copy, so the callback may replace itself through the setter without destroying the
    // function being executed.
    const std::function<void()> callback = onTapDrawBtnCB_;
    callback();
}

void CSClosetGacha::playImpossible() {
    playAnimation("impossible", false, nullptr);
}

void CSClosetGacha::playPossible() {
    playAnimation("possible", false, nullptr);
}

void CSClosetGacha::playHide() {
    playAnimation("hide", false, nullptr);
}

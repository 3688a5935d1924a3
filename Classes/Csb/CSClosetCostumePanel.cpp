/*
 * Shows one costume's figure and name, and measures how far each touch travels. init stops unless
 * the "costume" widget is found, because the later set-up steps and onTapPanel use costume_
 * without a check. Touch ends arrive by two routes, the cell's own listener and the widget's
 * handler; both lead to recordTouchEnd, which relies on touchStart_ having been stored when the
 * touch began.
 */
#include "Csb/CSClosetCostumePanel.h"

#include <cmath>

#include "Base/ButtonVane.h"
#include "Csb/CSCommonChara.h"
#include "Csb/CsbNodes.h"
#include "DataModel/Entity/CostumeNameEntity.h"
#include "engine/base/Log.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/scene/Touch.h"
#include "engine/ui/Text.h"

CSClosetCostumePanel::CSClosetCostumePanel(int costumeId) : costumeId_(costumeId) {
    csbName_ = kCsbName;
}

bool CSClosetCostumePanel::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    costume_ = dynamic_cast<engine::ui::Widget*>(root_->getChildByName("costume"));
    if (costume_ == nullptr) {
        engine::log("CSClosetCostumePanel: no \"costume\" in %s", csbName_.c_str());
        return false;
    }
    initUI();
    initText();
    addBtnEvent();
    return true;
}

void CSClosetCostumePanel::initUI() {
    // The names are a path: sd_chara_01 inside "sd_chara" is hidden, while "sd_chara" itself stays
    // as the parent of the new figure.
    CsbNodes::hide(costume_, {"sd_chara", "sd_chara_01"});
    if (engine::Node* holder = costume_->getChildByName("sd_chara")) {
        if (CSCommonChara* chara = CSCommonChara::create(costumeId_)) {
            setCSCommonChara(chara);
            holder->addChild(chara);
        }
    }
    // a drag that starts on a cell still scrolls the list around it
    costume_->setSwallowTouches(false);
}

void CSClosetCostumePanel::initText() {
    CostumeNameEntity name;
    SqliteDAOTmpl<CostumeNameEntity>::getInstance()->getEntityDataById(costumeId_, name);
    if (auto* label = dynamic_cast<engine::ui::Text*>(costume_->getChildByName("Text_costume"))) {
        label->setString(name.name);
        // With the left edge as anchor, names of different lengths start at the same x.
        label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    }
}

void CSClosetCostumePanel::addBtnEvent() {
    initBtn();
    costume_->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onTapPanel(sender, type); });

    auto* recorder = engine::EventListenerTouchOneByOne::create();
    recorder->setSwallowTouches(false);
    // Returning true claims the touch, without which its end would not be delivered here. There is
    // no hit test, so touches outside the cell are recorded too.
    recorder->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        touchStart_ = touch->getLocation();
        return true;
    };
    recorder->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    recorder->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        recordTouchEnd(touch->getLocation());
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(recorder, this);
}

void CSClosetCostumePanel::recordTouchEnd(const engine::Vec2& point) {
    touchEnd_ = point;
    // Straight-line distance: from (100, 200) to (103, 204) it is 5. A drag that returns to its
    // start measures 0.
    touchDistance_ = std::hypot(touchEnd_.x - touchStart_.x, touchEnd_.y - touchStart_.y);
}

void CSClosetCostumePanel::onTapPanel(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // The widget hears the touch's end before the cell's own listener does; record it here
    // too, so the distance judged is that of this touch.
    if (type == engine::ui::Widget::TouchEventType::Ended) recordTouchEnd(costume_->getTouchEndPosition());
    if (!onTapPanelCB_) return;
    // The copy keeps the function alive if the callback replaces or clears the member while it
    // runs.
    const TapCallback callback = onTapPanelCB_;
    callback(sender, type);
}

/*
 * Builds a page whose content is one list of two panels. init() loads the scene, creates the tab
 * bar and both panels, wraps each panel in a layout of fixed size for the list, and binds the
 * buttons last. The panels must exist before initListView() runs, because it only places what the
 * setters have stored. Afterwards each panel pointer is either a panel held by the list or null,
 * so callers of the getters have to check it.
 */
#include "Csb/CSClosetTabGacha.h"

#include "Base/create_func.h"
#include "Csb/CSClosetGacha.h"
#include "Csb/CSClosetSuperMogTime.h"
#include "Csb/CSClosetTabCloset.h"
#include "Csb/CsbNodes.h"
#include "engine/base/Log.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

CSClosetTabGacha::CSClosetTabGacha() {
    csbName_ = kCsbName;
}

bool CSClosetTabGacha::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    initUI();
    addBtnEvent();
    return true;
}

void CSClosetTabGacha::initUI() {
    setCSClosetTabCloset(CSClosetTabCloset::addToPage(this, root_));
    setCSClosetGacha(create_func<CSClosetGacha>::create());
    setCSClosetSuperMogTime(create_func<CSClosetSuperMogTime>::create());
    initListView();
}

void CSClosetTabGacha::initListView() {
    listView_ = dynamic_cast<engine::ui::ListView*>(CsbNodes::at(root_, {"panel_mask", "ListView"}));
    if (listView_ == nullptr) engine::log("CSClosetTabGacha: no \"panel_mask\" > \"ListView\"");
    // a panel that finds no place in the list is not kept: nothing holds it
    if (!addListItem(gacha_, kGachaItemHeight)) gacha_ = nullptr;
    if (!addListItem(superMogTime_, kSuperMogItemHeight)) superMogTime_ = nullptr;
}

bool CSClosetTabGacha::addListItem(engine::Node* panel, float height) {
    if (panel == nullptr || listView_ == nullptr) return false;
    engine::ui::Layout* item = engine::ui::Layout::create();
    if (item == nullptr) return false;
    item->setContentSize(engine::Size(kItemWidth, height));
    item->setSwallowTouches(false);
    item->addChild(panel);
    listView_->pushBackCustomItem(item);
    return true;
}

void CSClosetTabGacha::addBtnEvent() {
    CSClosetTabCloset::bindPageButtons(this, root_, [this] { onTapBackBtn(); });
}

void CSClosetTabGacha::onTapBackBtn() {
    if (!onTapBackBtnCB_) return;
    // The local copy keeps the running function alive even if the callback sets a new one or
    // removes this page.
    const std::function<void()> callback = onTapBackBtnCB_;
    callback();
}

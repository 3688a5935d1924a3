/*
 * Builds the page that lists the player's costumes and reports the one tapped. The owned ids are
 * sorted and paired into rows, each row is wrapped in a list item, and each cell gets a handler
 * that tells a tap from a scroll before calling changeCostume. The costume and back callbacks are
 * read at the time of the tap, so the owner may set them after init. A missing list or tab bar
 * does not make init fail.
 */
#include "Csb/CSClosetTabCostume.h"

#include <algorithm>

#include "Base/SoundManager.h"
#include "Base/create_func.h"
#include "Csb/CSClosetCostumePanel.h"
#include "Csb/CSClosetCostumePanelColumn.h"
#include "Csb/CSClosetTabCloset.h"
#include "Csb/CsbNodes.h"
#include "Manager/GameManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

CSClosetTabCostume::CSClosetTabCostume() {
    csbName_ = kCsbName;
}

bool CSClosetTabCostume::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    initUI();
    addBtnEvent();
    initListView();
    return true;
}

void CSClosetTabCostume::initUI() {
    // May store null when the bar cannot be made, so users of the getter must check it.
    setCSClosetTabCloset(CSClosetTabCloset::addToPage(this, root_));
}

void CSClosetTabCostume::addBtnEvent() {
    CSClosetTabCloset::bindPageButtons(this, root_, [this] { onTapBackBtn(); });
}

void CSClosetTabCostume::onTapBackBtn() {
    if (!onTapBackBtnCB_) return;
    const std::function<void()> callback = onTapBackBtnCB_;
    callback();
}

void CSClosetTabCostume::changeCostume(int costumeId) {
    if (!onTapCostumeBtnCB_) return;
    // Copied because the callback may replace the member, or lead to this page being torn down,
    // while it runs.
    const std::function<void(int)> callback = onTapCostumeBtnCB_;
    callback(costumeId);
}

engine::ui::Button* CSClosetTabCostume::getBannerBtn() const {
    return root_ ? dynamic_cast<engine::ui::Button*>(root_->findChildByName("//banner_01")) : nullptr;
}

// Takes the ids by value, so sorting leaves the caller's list alone. Ids 7, 3, 5 become the rows
// (3, 5) and (7, 0), where 0 marks the empty place; no ids give no rows.
std::vector<std::pair<int, int>> CSClosetTabCostume::makeRows(std::vector<int> costumeIds) {
    std::sort(costumeIds.begin(), costumeIds.end());
    std::vector<std::pair<int, int>> rows;
    for (std::size_t i = 0; i < costumeIds.size(); i += 2)
        rows.emplace_back(costumeIds[i], i + 1 < costumeIds.size() ? costumeIds[i + 1] : 0);
    return rows;
}

void CSClosetTabCostume::initListView() {
    engine::Node* mask = root_->getChildByName("panel_mask");
    listView_ = mask ? dynamic_cast<engine::ui::ListView*>(mask->getChildByName("ListView")) : nullptr;
    if (listView_ == nullptr) {
        engine::log("CSClosetTabCostume: no \"panel_mask\" > \"ListView\"");
        return;
    }
    // Shifts the mask relative to its current position, so calling initListView again would lower
    // it further.
    mask->setPositionY(mask->getPositionY() - kListMaskDrop);

    std::vector<int> owned;
    if (gameManager_)
        for (const PlayerCostumeEntity& costume : gameManager_->getCostumeList()) owned.push_back(costume.id);

    for (const auto& ids : makeRows(owned)) {
        CSClosetCostumePanelColumn* row =
            create_func<CSClosetCostumePanelColumn>::create(ids.first, ids.second);
        // A row that fails is skipped with both its costumes; the rows after it move up.
        if (row == nullptr) continue;
        engine::ui::Layout* item = engine::ui::Layout::create();
        if (item == nullptr) continue;
        // The list spaces its items by their size, so the wrapper needs the row's dimensions set
        // explicitly.
        item->setContentSize(engine::Size(kRowWidth, kRowHeight));
        item->setSwallowTouches(false);
        item->addChild(row);
        listView_->pushBackCustomItem(item);

        for (CSClosetCostumePanel* cell :
             {row->getCSClosetCostumePanel1(), row->getCSClosetCostumePanel2()}) {
            if (cell == nullptr) continue;
            const int costumeId = cell->getCostumeId();
            // The raw cell pointer is valid here because the cell itself holds this handler, and
            // the page outlives its cells as their ancestor.
            cell->setOnTapPanelCB(
                [this, cell, costumeId](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                    if (type != engine::ui::Widget::TouchEventType::Ended) return;
                    // The cell records the end point before it calls this, so the distance belongs
                    // to the present touch. A distance of exactly kTapDistance still counts as a
                    // tap.
                    if (cell->getTouchDistance() > kTapDistance) return;
                    SoundManager::getInstance()->playEffect("se_tap.mp3", false, 1.0f);
                    changeCostume(costumeId);
                });
        }
    }
}

/*
 * Builds a list row by putting a costume cell into each of two named places. Both ids go through
 * fillPlace separately, so a missing place or a failed cell leaves the other side intact and the
 * row's init still succeeds. Callers therefore check both cell getters for null.
 */
#include "Csb/CSClosetCostumePanelColumn.h"

#include "Base/create_func.h"
#include "Csb/CSClosetCostumePanel.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

CSClosetCostumePanelColumn::CSClosetCostumePanelColumn(int firstCostumeId, int secondCostumeId)
    : firstCostumeId_(firstCostumeId), secondCostumeId_(secondCostumeId) {
    csbName_ = kCsbName;
}

bool CSClosetCostumePanelColumn::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    addBtnEvent();
    return true;
}

void CSClosetCostumePanelColumn::addBtnEvent() {
    initBtn();
    setCSClosetCostumePanel1(fillPlace("Node_costume_01", firstCostumeId_));
    setCSClosetCostumePanel2(fillPlace("Node_costume_02", secondCostumeId_));
}

CSClosetCostumePanel* CSClosetCostumePanelColumn::fillPlace(const char* placeName, int costumeId) {
    engine::Node* place = root_->getChildByName(placeName);
    if (place == nullptr) {
        engine::log("CSClosetCostumePanelColumn: no \"%s\"", placeName);
        return nullptr;
    }
    // An odd number of costumes ends in a row whose second id is 0; hiding the place keeps its
    // placeholder look off the screen.
    if (costumeId == 0) {
        place->setVisible(false);
        return nullptr;
    }
    CSClosetCostumePanel* panel = create_func<CSClosetCostumePanel>::create(costumeId);
    if (panel == nullptr) {
        engine::log("CSClosetCostumePanelColumn: no cell for costume %d", costumeId);
        return nullptr;
    }
    place->addChild(panel);
    // the place's own look gives way to the cell's (its opacity does not cascade to the cell)
    place->setOpacity(0);
    // Opacity 0 hides the place's own widget but does not stop it from receiving touches, so it
    // must let drags through to the list.
    if (auto* own = dynamic_cast<engine::ui::Widget*>(place->getChildByName("costume")))
        own->setSwallowTouches(false);
    return panel;
}

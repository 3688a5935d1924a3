#pragma once

#include "Base/BaseCsb.h"

class CSClosetCostumePanel;

// One row of the costume list ("csb/main_ui/costume_panel_02.csb"): up to two cells side by
// side. An id of 0 leaves its place empty and hidden. Main thread only.
class CSClosetCostumePanelColumn : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/costume_panel_02.csb";

    CSClosetCostumePanelColumn(int firstCostumeId, int secondCostumeId);

    // False when the scene file cannot be loaded.
    bool init() override;

    // Null for an empty place or a cell whose set-up failed.
    virtual CSClosetCostumePanel* getCSClosetCostumePanel1() const { return panel1_; }
    virtual void setCSClosetCostumePanel1(CSClosetCostumePanel* panel) { panel1_ = panel; }
    virtual CSClosetCostumePanel* getCSClosetCostumePanel2() const { return panel2_; }
    virtual void setCSClosetCostumePanel2(CSClosetCostumePanel* panel) { panel2_ = panel; }

    void addBtnEvent();

    int getFirstCostumeId() const { return firstCostumeId_; }
    int getSecondCostumeId() const { return secondCostumeId_; }

private:
    // Fills or hides the place node; the cell made, or null.
    CSClosetCostumePanel* fillPlace(const char* placeName, int costumeId);

    int firstCostumeId_ = 0;
    int secondCostumeId_ = 0;
    CSClosetCostumePanel* panel1_ = nullptr;
    CSClosetCostumePanel* panel2_ = nullptr;
};

#pragma once

#include <string>

#include "Base/BaseCsb.h"

// One row of a ranking board: place, name (in full) and score.
class CSRankingCell : public BaseCsb {
public:
    enum CellMode { kOdd = 0, kEven = 1 };
    static constexpr const char* kCsbName = "csb/main_ui/ranking_contents_03.csb";

    static CSRankingCell* create();
    CSRankingCell();
    // False when the scene file cannot be loaded. The cell's size is that of "panel_mask",
    // which lets a drag through to the list.
    bool init() override;

    void updateUI(int place, std::string name, int score, CellMode mode);
    // A new timeline playing "odd" (0) or "even" (1) once; other modes play nothing.
    void setMode(CellMode mode);
};

#pragma once

#include "Base/BaseCsb.h"

// The closing piece below a ranking board's rows; its size is that of "ranking_bg_05".
class CSRankingFooter : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/ranking_contents_04.csb";

    static CSRankingFooter* create();
    CSRankingFooter();
    // False when the scene file cannot be loaded.
    bool init() override;
};

/*
 * Loads the board's closing piece and takes its size from the background node, which buildList
 * needs to place it below the rows.
 */
#include "Csb/CSRankingFooter.h"

#include "Base/create_func.h"

CSRankingFooter* CSRankingFooter::create() {
    return create_func<CSRankingFooter>::create();
}

CSRankingFooter::CSRankingFooter() {
    csbName_ = kCsbName;
}

bool CSRankingFooter::init() {
    if (!BaseCsb::init() || !root_) return false;
    if (engine::Node* bg = root_->getChildByName("ranking_bg_05")) setContentSize(bg->getContentSize());
    return true;
}

/*
 * Fills one row of the board and picks its look by playing an animation from the row's own scene
 * file. The cell takes its size from the mask, which lets the list stack rows by height. init has
 * to succeed before updateUI or setMode, as both use root_ without testing it.
 */
#include "Csb/CSRankingCell.h"

#include "Base/create_func.h"
#include "Csb/RankingBlock.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/Widget.h"

CSRankingCell* CSRankingCell::create() {
    return create_func<CSRankingCell>::create();
}

CSRankingCell::CSRankingCell() {
    csbName_ = kCsbName;
}

bool CSRankingCell::init() {
    if (!BaseCsb::init() || !root_) return false;
    if (auto* mask = dynamic_cast<engine::ui::Widget*>(root_->getChildByName("panel_mask"))) {
        setContentSize(mask->getContentSize());
        mask->setSwallowTouches(false);
    }
    return true;
}

void CSRankingCell::updateUI(int place, std::string name, int score, CellMode mode) {
    engine::Node* mask = root_->getChildByName("panel_mask");
    RankingBlock::setText(RankingBlock::child(mask, {"BitmapFontLabel_1"}), std::to_string(place));
    RankingBlock::setText(RankingBlock::child(mask, {"Text_player"}), name);
    RankingBlock::setText(RankingBlock::child(mask, {"Text_count"}), std::to_string(score));
    setMode(mode);
}

void CSRankingCell::setMode(CellMode mode) {
    engine::ui::ActionTimeline* timeline = engine::ui::SceneReader::createTimeline(csbName_);
    // Returning before the stop leaves an earlier timeline running when no new one can be made.
    if (!timeline) return;
    // The tag identifies the timeline of an earlier call; stopping it first keeps two from running
    // on the root when a cell is filled again.
    root_->stopActionByTag(timelineTag_);
    timeline->setTag(timelineTag_);
    root_->runAction(timeline);
    if (mode == kOdd) timeline->play("odd", false);
    if (mode == kEven) timeline->play("even", false);
}

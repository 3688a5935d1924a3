/*
 * Builds the ranking screen's body in two stages. init fills the event block, the player's result
 * and the buttons, then asks for the board; buildList adds the rows and footer once the reply has
 * reached the main thread. The event block goes first because its costume and prize limit feed the
 * player's result. The content size is the root's until the board arrives, and the list-created
 * callback tells the owner when it has changed.
 */
#include "Csb/CSRankingContents.h"

#include "Base/create_func.h"
#include "Csb/CSCommonChara.h"
#include "Csb/CSRankingCell.h"
#include "Csb/CSRankingFooter.h"
#include "Csb/RankingBlock.h"
#include "DataModel/Entity/RankingEatCount.h"
#include "Manager/GameManager.h"
#include "Utils/QVUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Widget.h"

CSRankingContents* CSRankingContents::create() {
    return create_func<CSRankingContents>::create();
}

CSRankingContents::CSRankingContents() {
    csbName_ = kCsbName;
}

bool CSRankingContents::init() {
    if (!BaseCsb::init() || !root_) return false;
    initUI();
    setContentSize(root_->getContentSize());
    return true;
}

void CSRankingContents::initUI() {
    RankingService* ranking = gameManager_ ? gameManager_->getRankingSvc() : nullptr;
    if (!ranking) return;
    const int active = ranking->getActiveRankingId();
    // A running event goes before an ended one: active 3 and ended 2 give 3, active 0 and ended 2
    // give 2.
    const int id = active >= 1 ? active : ranking->getAfterTermRankingId();

    const SystemWordEntity cached = gameManager_->getSystemWordEntity();
    const std::string sub =
        ranking->getCurrentMode() == 0 ? cached.ranking_header_hold : cached.ranking_header_result;
    const RankingBlock::CostumePrize prize =
        RankingBlock::fillEventBlock(root_->getChildByName("content_01"), id, &sub, costumeLimit_);
    // Has to be stored before isCostumeWon below, which measures the player's place against this
    // event's limit.
    costumeLimit_ = prize.limit;

    engine::Node* own = root_->getChildByName("content_02");
    setRewardChara(RankingBlock::addCostumeChara(RankingBlock::child(own, {"sd_chara"}), prize.costumeId));
    const PlayerRankingEntity standing = ranking->getPlayerRanking(id);
    RankingBlock::fillOwnResult(own, standing.name, standing.rank,
                                RankingEatCount::plain(standing.ranking_eat_count));
    const SystemWordEntity words = RankingBlock::readWords();
    const bool won = RankingBlock::isCostumeWon(standing.rank, costumeLimit_);
    RankingBlock::setCostumeWord(own, won ? words.costume_range : words.costume_out_range);
    // The character can be missing even when the costume is won, so both are tested.
    if (won && rewardChara_) rewardChara_->playEmotionJoy(nullptr);

    // Takes a pointer to the member rather than the callback itself. This runs inside init, before
    // the owner can set any callback, so the value must be read at the time of the tap.
    auto listen = [](engine::Node* node, std::function<void()> CSRankingContents::*callback,
                     CSRankingContents* self) {
        auto* widget = dynamic_cast<engine::ui::Widget*>(node);
        if (!widget) return;
        widget->addTouchEventListener(
            [self, callback](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                if (type != engine::ui::Widget::TouchEventType::Ended) return;
                // Runs a copy, so the callback may replace the member while it executes.
                const std::function<void()> run = self->*callback;
                if (run) run();
            });
    };
    listen(root_->getChildByName("btn_name"), &CSRankingContents::onTapNameChangeBtn_, this);
    listen(root_->getChildByName("btn_remuneration"), &CSRankingContents::onTapRewardsBtn_, this);

    // The body can be gone before the board arrives. The task owns a copy of the entries and tests
    // the weak pointer on the main thread before it uses this; a late board is simply dropped.
    std::weak_ptr<char> watch = life_;
    ranking->getRankingList(id, [watch, this](std::map<int, RankingService::RankingList> entries) {
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([watch, this, entries] {
            if (!watch.expired()) buildList(entries);
        });
    });
}

// Changes only the label; the stored standing is not touched.
void CSRankingContents::setName(std::string name) {
    RankingBlock::setText(RankingBlock::child(root_, {"content_02", "Text_player"}),
                          QVUtils::StringUtil::substrRankingName(name));
}

// Keys have to run from 0 to n - 1 without gaps: a missing key leaves its slot blank, and a key
// outside that range is not shown. Rows are added without removing earlier ones, so a body takes
// one board.
void CSRankingContents::buildList(const std::map<int, RankingService::RankingList>& entries) {
    engine::Node* container = root_->getChildByName("content_03");
    if (!container) return;
    // Rows start half the container's height below its origin and go down: a height of 20 and
    // cells of 80 give -10, -90 and -170.
    const float top = -(container->getContentSize().height * 0.5f);
    const int n = static_cast<int>(entries.size());
    float cellHeight = 0.f;
    for (int i = 0; i < n; ++i) {
        auto entry = entries.find(i);
        CSRankingCell* cell = CSRankingCell::create();
        if (!cell || entry == entries.end()) continue;
        container->addChild(cell);
        cellHeight = cell->getContentSize().height;
        cell->setPositionY(top - static_cast<float>(i) * cellHeight);
        cell->updateUI(entry->second.rank, entry->second.name, entry->second.score,
                       i % 2 == 0 ? CSRankingCell::kEven : CSRankingCell::kOdd);
    }
    if (n == 0) {
        if (CSRankingCell* probe = CSRankingCell::create()) cellHeight = probe->getContentSize().height;
    }
    float footerHeight = 0.f;
    if (CSRankingFooter* footer = CSRankingFooter::create()) {
        footerHeight = footer->getContentSize().height;
        container->addChild(footer);
        // Sits half its own height below the end of the rows: with top -10, three cells of 80 and
        // a footer of 40, that is -10 - 240 - 20 = -270.
        footer->setPositionY(top - static_cast<float>(n) * cellHeight - footerHeight * 0.5f);
    }
    const engine::Size rootSize = root_->getContentSize();
    // Three cells of 80 and a footer of 40 make a list height of 280. A footer that could not be
    // created adds nothing.
    listSize_ = engine::Size(rootSize.width, static_cast<float>(n) * cellHeight + footerHeight);
    setContentSize(engine::Size(rootSize.width + listSize_.width, rootSize.height + listSize_.height));
    // Runs last, so an owner that reads getListSize or the content size in the callback gets the
    // final values.
    const std::function<void()> callback = onCreateRankingListCB_;
    if (callback) callback();
}

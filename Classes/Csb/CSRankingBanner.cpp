/*
 * Keeps the banner in step with the event passed to updateUI and limits how often the player's
 * place is asked for. update only raises queryNeeded_; the query itself leaves from updateUI, so
 * the place refreshes only if the owner keeps calling that. The reply is carried to the main
 * thread, merged into the stored standing and, if the banner still exists, drawn.
 */
#include "Csb/CSRankingBanner.h"

#include <algorithm>

#include "Base/create_func.h"
#include "Csb/RankingBlock.h"
#include "DataModel/Entity/RankingEatCount.h"
#include "Manager/GameManager.h"
#include "Service/RankingService.h"
#include "Service/TutorialService.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

CSRankingBanner* CSRankingBanner::create() {
    return create_func<CSRankingBanner>::create();
}

CSRankingBanner::CSRankingBanner() {
    csbName_ = kCsbName;
}

bool CSRankingBanner::init() {
    if (!BaseCsb::init()) return false;
    // Without a root init still succeeds, but no countdown is scheduled, so only the first query,
    // due from the start, goes out.
    if (root_) scheduleUpdate();
    return true;
}

void CSRankingBanner::update(float dt) {
    queryCountdown_ -= dt;
    // The interval restarts in full and the overshoot is dropped: 0.01 left and a frame of 0.016
    // give -0.006, then 30 again. The flag stays up until updateUI takes it, so several elapsed
    // intervals still make one query.
    if (queryCountdown_ < 0.f) {
        queryNeeded_ = true;
        queryCountdown_ = static_cast<float>(queryInterval_);
    }
}

void CSRankingBanner::updateUI(int activeRankingId, int afterTermRankingId, bool highPosition) {
    int id = activeRankingId;
    bool now = true;
    // Ids (5, 7) show 5 as running, (0, 7) show 7 as ended, and (0, -1) hide the banner. An id of
    // 0 means no running event, yet it is accepted for an ended one.
    if (activeRankingId <= 0) {
        if (afterTermRankingId < 0) {
            setVisible(false);
            return;
        }
        id = afterTermRankingId;
        now = false;
    }
    TutorialService* tutorial = gameManager_ ? gameManager_->getTutorialSvc() : nullptr;
    RankingService* ranking = gameManager_ ? gameManager_->getRankingSvc() : nullptr;
    if (!tutorial || !ranking || !tutorial->isReachedPhase(TutorialService::kPhaseFinished)) {
        setVisible(false);
        return;
    }
    setVisible(true);

    initBtn();
    addBtnDefaultInfo(0, root_, "//btn_ranking");
    registerBtnFuncEnded(
        0, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { tapBanner(sender, type); });

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Insets count from the right and top edges: a 640 x 1136 window gives x 500 and y 956 in the
    // high position, 856 in the low one.
    setPosition(win.width - kRightInset, win.height - (highPosition ? kHighTopInset : kLowTopInset));

    const RankingEntity event = ranking->getRanking(id);
    if (root_) {
        RankingBlock::setText(root_->getChildByName("Text_label"), now ? "現在" : "結果");
        RankingBlock::setText(root_->getChildByName("Text_event-name"), event.rankingName);
        const std::string picture = RankingBlock::foodPicture(event.titleImage);
        auto* item =
            dynamic_cast<engine::Sprite*>(RankingBlock::child(root_, {"item_mask", "Node_1", "item_01"}));
        if (item && !picture.empty()) item->setTexture(picture);
    }

    if (!queryNeeded_) return;
    // Cleared before the query is sent, so calls made while the reply is pending do not send
    // another.
    queryNeeded_ = false;
    // The reply may outlive the banner. The raw this is only passed along, and applyRankReply
    // tests the weak pointer before touching the node.
    std::weak_ptr<char> watch = life_;
    ranking->getRank(id, [watch, this, id](int rank, std::string, int score) {
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [watch, this, id, rank, score] { applyRankReply(watch, this, id, rank, score); });
    });
}

// Static, so the standing is saved even when the banner has gone by the time the reply is handled.
void CSRankingBanner::applyRankReply(std::weak_ptr<char> banner, CSRankingBanner* node, int rankingId,
                                     int rank, int score) {
    GameManager* manager = GameManager::getInstance();
    RankingService* ranking = manager ? manager->getRankingSvc() : nullptr;
    // a failed or empty reply comes as place 0: it must not wipe what the player has
    if (ranking && rank >= 1 && ranking->isExistsPlayerRanking(rankingId)) {
        PlayerRankingEntity standing = ranking->getPlayerRanking(rankingId);
        const int local = RankingEatCount::plain(standing.ranking_eat_count);
        standing.rank = rank;
        // The stored count is masked, so it is compared in plain form and masked again. A local
        // 120 against a reply of 100 stays 120; a reply of 150 replaces it. The place is taken
        // from the reply either way.
        standing.ranking_eat_count = RankingEatCount::masked(std::max(local, score));
        ranking->updatePlayerRanking(standing);
    }
    if (banner.expired() || !node->root_) return;
    // Place 12 reads "12e"; a place below 1 shows the fixed "0000e".
    RankingBlock::setText(node->root_->getChildByName("Text_ranking"),
                          rank < 1 ? "0000e" : engine::format("%d%s", rank, "e"));
}

void CSRankingBanner::tapBanner(engine::Ref*, engine::ui::Widget::TouchEventType) {
    const std::function<void()> callback = onTapBannerCB_;
    if (callback) callback();
}

/*
 * Shows the outcome of a finished ranking and holds its one button locked until the player's place
 * is known. init fills the event block and the prize, then askRank queries the service and repeats
 * on a timer. Replies are moved to the main thread, where onRank fills in the result, stops the
 * timer and unlocks the button. A tap then runs the owner's callback and closes the popup.
 */
#include "Csb/CSPopupRankingResult.h"

#include "Base/create_func.h"
#include "Csb/CSCommonChara.h"
#include "Csb/RankingBlock.h"
#include "Manager/GameManager.h"
#include "Service/RankingService.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

CSPopupRankingResult* CSPopupRankingResult::create() {
    return create_func<CSPopupRankingResult>::create();
}

CSPopupRankingResult::CSPopupRankingResult() {
    csbName_ = kCsbName;
}

bool CSPopupRankingResult::init() {
    if (!PopupCsb::init() || !root_) return false;
    setPosition(0.f, 0.f);
    group_ = root_->getChildByName("group");
    RankingService* ranking = gameManager_ ? gameManager_->getRankingSvc() : nullptr;
    rankingId_ = ranking ? ranking->getAfterTermRankingId() : -1;
    // Without a service the id is -1, and neither prize nor query is set up. An id of 1 or more
    // also proves that gameManager_ is set. costumeLimit_ has to be stored before askRank, because
    // onRank judges the win by it.
    if (rankingId_ >= 1) {
        const std::string sub = gameManager_->getSystemWordEntity().ranking_header_result;
        const RankingBlock::CostumePrize prize =
            RankingBlock::fillEventBlock(RankingBlock::child(group_, {"contents_01"}), rankingId_, &sub, 0);
        costumeLimit_ = prize.limit;
        setRewardChara(RankingBlock::addCostumeChara(RankingBlock::child(group_, {"contents_02", "sd_chara"}),
                                                     prize.costumeId));
        askRank();
    }
    addBtnEvent();
    return true;
}

void CSPopupRankingResult::askRank() {
    RankingService* ranking = gameManager_ ? gameManager_->getRankingSvc() : nullptr;
    if (!ranking) return;
    // asked again until a real place arrives: the reply may fail, or another query of the same
    // kind (the banner's) may take over the bridge's one reply slot
    scheduleOnce([this](float) { askRank(); }, kRetrySeconds, kRetryKey);
    // The weak pointer expires along with life_, so a reply that comes after the popup is gone is
    // dropped. The test sits inside the main thread function, right before the popup is used.
    std::weak_ptr<char> watch = life_;
    ranking->getRank(rankingId_, [watch, this](int rank, std::string name, int score) {
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [watch, this, rank, name, score] {
                if (!watch.expired()) onRank(rank, name, score);
            });
    });
}

void CSPopupRankingResult::onRank(int rank, const std::string& name, int score) {
    // Repeated queries can bring several replies; the first with a real place wins and later ones
    // are ignored.
    if (answered_) return;
    engine::Node* own = RankingBlock::child(group_, {"contents_02"});
    RankingBlock::fillOwnResult(own, name, rank, score);
    const SystemWordEntity words = RankingBlock::readWords();
    const bool won = RankingBlock::isCostumeWon(rank, costumeLimit_);
    RankingBlock::setCostumeWord(own, won ? words.costume_get : words.costume_no_get);
    // no place yet: a failed answer must not read as a win or spend the prize
    if (rank < 1) return;
    // Only a place of 1 or more gets here. A reply with rank 0 refreshes the texts but leaves the
    // timer running and the button locked; a later reply with rank 5 settles the result.
    answered_ = true;
    unschedule(kRetryKey);
    if (won && rewardChara_) rewardChara_->playEmotionJoy(nullptr);
    setMyRank(rank);
    if (ButtonVane* yes = getButtonVane(0)) yes->unlock();
}

void CSPopupRankingResult::playAnimation(const std::string& name, bool loop,
                                         std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupRankingResult::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, group_, "//btn_yes", &CSPopupRankingResult::onTapYes);
    if (ButtonVane* yes = getButtonVane(0)) {
        // The lock follows answered_, so binding the buttons again after the reply does not lock
        // the player out.
        if (answered_) {
            yes->unlock();
        } else {
            yes->lock(false);
        }
    }
}

void CSPopupRankingResult::playIn(std::function<void()> cb) {
    playAnimation("in", false, std::move(cb));
}

void CSPopupRankingResult::playOut(std::function<void()> cb) {
    playAnimation("out", false, std::move(cb));
}

void CSPopupRankingResult::show() {
    playIn(nullptr);
}

void CSPopupRankingResult::hide() {
    // Ends the retries so that no new query starts while "out" plays.
    unschedule(kRetryKey);
    playOut([this] { removeFromParent(); });
}

void CSPopupRankingResult::onTapYes(engine::Ref*, engine::ui::Widget::TouchEventType) {
    if (!answered_) return;
    // The callback runs on a local copy before hide and must leave the popup alive, since hide
    // still works on it.
    const std::function<void()> callback = onTapYesBtnCB_;
    if (callback) callback();
    hide();
}

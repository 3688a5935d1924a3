/*
 * Fills the event announcement once, while it is being created, and then lets the animations and
 * two button callbacks drive it. init() needs the base's loaded scene before it can look up the
 * window group, and the group before it can bind the buttons. Both callbacks are read at tap time,
 * so the owner may set them after show().
 */
#include "Csb/CSPopupRankingStart.h"

#include "Base/create_func.h"
#include "Csb/RankingBlock.h"
#include "Manager/GameManager.h"
#include "Service/RankingService.h"

CSPopupRankingStart* CSPopupRankingStart::create() {
    return create_func<CSPopupRankingStart>::create();
}

CSPopupRankingStart::CSPopupRankingStart() {
    csbName_ = kCsbName;
}

bool CSPopupRankingStart::init() {
    if (!PopupCsb::init() || !root_) return false;
    setPosition(0.f, 0.f);
    group_ = windowGroup();
    RankingService* ranking = gameManager_ ? gameManager_->getRankingSvc() : nullptr;
    const int id = ranking ? ranking->getActiveRankingId() : -1;
    // An id below 1, including the -1 used without a ranking service, skips the event block; the
    // popup still opens with its buttons working.
    if (id >= 1)
        RankingBlock::fillEventBlock(RankingBlock::child(root_, {"window", "contents_01"}), id, nullptr, 0);
    addBtnEvent();
    return true;
}

void CSPopupRankingStart::playAnimation(const std::string& name, bool loop,
                                        std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupRankingStart::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, group_, "//btn_yes", &CSPopupRankingStart::onTapYes);
    bindBtn(1, group_, "//btn_no", &CSPopupRankingStart::onTapClose);
}

void CSPopupRankingStart::playIn(std::function<void()> cb) {
    playAnimation("in", false, std::move(cb));
}

void CSPopupRankingStart::playOut(std::function<void()> cb) {
    playAnimation("out", false, std::move(cb));
}

void CSPopupRankingStart::show() {
    playIn(nullptr);
}

void CSPopupRankingStart::hide() {
    playOut([this] { removeFromParent(); });
}

void CSPopupRankingStart::onTapYes(engine::Ref*, engine::ui::Widget::TouchEventType) {
    const std::function<void()> callback = onTapYesBtnCB_;
    if (callback) callback();
}

void CSPopupRankingStart::onTapClose(engine::Ref*, engine::ui::Widget::TouchEventType) {
    const std::function<void()> callback = onTapNoBtnCB_;
    // The callback must leave the popup alive, because hide() still uses it afterwards.
    if (callback) callback();
    hide();
}

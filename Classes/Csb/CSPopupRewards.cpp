/*
 * Writes an event's prize rows into numbered nodes of a loaded scene. init() stores the root and
 * binds the close button; initUI() then reads the rewards for one event id and walks them in the
 * service's order, so it must come after init(). Closing runs the owner's callback first and
 * detaches the popup when "out" ends.
 */
#include "Csb/CSPopupRewards.h"

#include "Base/create_func.h"
#include "Csb/RankingBlock.h"
#include "Manager/GameManager.h"
#include "Service/RankingService.h"
#include "Utils/QVUtils.h"
#include "engine/render/Sprite.h"

CSPopupRewards* CSPopupRewards::create() {
    return create_func<CSPopupRewards>::create();
}

CSPopupRewards::CSPopupRewards() {
    csbName_ = kCsbName;
}

bool CSPopupRewards::init() {
    if (!PopupCsb::init() || !root_) return false;
    rootNode_ = root_;
    setPosition(0.f, 0.f);
    addBtnEvent();
    return true;
}

void CSPopupRewards::playAnimation(const std::string& name, bool loop, std::function<void()> onLastFrame) {
    PopupCsb::playAnimation(name, loop, std::move(onLastFrame));
}

void CSPopupRewards::addBtnEvent() {
    PopupCsb::addBtnEvent();
    bindBtn(0, rootNode_, "//btn_close", &CSPopupRewards::onTapClose);
}

std::string CSPopupRewards::getTerm(int start, int end) {
    if (start == end) return std::to_string(start) + "位";
    return std::to_string(start) + " - " + std::to_string(end) + "位";
}

std::string CSPopupRewards::iconOf(const std::string& present) {
    if (present == "gold") return "material/food/item_reward_01.png";
    if (present == "silver") return "material/food/item_reward_02.png";
    return "material/food/item_reward_03.png";
}

void CSPopupRewards::initUI(int rankingId) {
    engine::Node* bg = RankingBlock::child(rootNode_, {"setting_bg"});
    RankingService* ranking = gameManager_ ? gameManager_->getRankingSvc() : nullptr;
    if (!bg || !ranking) return;
    const std::vector<RewardEntity> rewards = ranking->getRewards(rankingId);
    // Six rewards fill four rows; two rewards fill two and leave the nodes of rows 3 and 4
    // untouched.
    const std::size_t rows = std::min<std::size_t>(rewards.size(), kShownRows);
    for (std::size_t i = 0; i < rows; ++i) {
        const RewardEntity& row = rewards[i];
        RankingBlock::setText(bg->getChildByName("Text_" + std::to_string(i + 1)),
                              getTerm(row.start, row.end));
        // The test is on the prize kind, not the row number: a costume in any shown row goes to
        // the one character holder.
        if (row.present == "costume") {
            RankingBlock::addCostumeChara(bg->getChildByName("sd_chara"), row.value);
            RankingBlock::setText(bg->getChildByName("Text_1_0"), RankingBlock::readWords().costume_text);
        }
        if (i == 0) continue;
        // icons belong to rows 2 to 4; row 1 has the character
        const std::string icon = QVUtils::StringUtil::zeroPadNumber(static_cast<int>(i), 2);
        // Text nodes count from 1 but icon nodes follow i: the second reward has i = 1 and uses
        // Text_2 with Node_1. The temporary strings behind c_str() live until this whole
        // expression ends, so child() can read them.
        auto* sprite = dynamic_cast<engine::Sprite*>(
            RankingBlock::child(bg, {("Node_" + std::to_string(i)).c_str(), ("item_" + icon).c_str()}));
        if (sprite) sprite->setTexture(iconOf(row.present));
    }
}

void CSPopupRewards::playIn(std::function<void()> cb) {
    playAnimation("in", false, std::move(cb));
}

void CSPopupRewards::playOut(std::function<void()> cb) {
    playAnimation("out", false, std::move(cb));
}

void CSPopupRewards::show() {
    playIn(nullptr);
}

void CSPopupRewards::onTapClose(engine::Ref*, engine::ui::Widget::TouchEventType) {
    // The copy keeps the function alive while it runs, even if it replaces the stored callback.
    const std::function<void()> callback = onTapCloseBtnCB_;
    if (callback) callback();
    playOut([this] { removeFromParent(); });
}

/*
 * Assembles the feeding screen's footer: the digestion button comes from its own scene, the closet
 * and reward buttons from the footer's file. init applies the tutorial lock and links the three
 * buttons to handlers that run the stored callbacks. After that, updateFoodCount refreshes the
 * number on the digestion button, and playRewardPopIn shows the reward balloon and closes it again
 * after a hold.
 */
#include "Csb/CSGivingFoodFooter.h"

#include "Base/create_func.h"
#include "Csb/CSGivingFoodBtnPuzzle.h"
#include "Csb/CsbNodes.h"
#include "Manager/GameManager.h"
#include "Service/OrbService.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/Text.h"

namespace {

// Marks the reward timeline on its node, so that the next step can stop that action alone.
constexpr int kRewardTimelineTag = 1001;

void disable(engine::Node* node) {
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
        button->setEnabled(false);
        button->setBright(false);
    }
}

}  // namespace

CSGivingFoodFooter* CSGivingFoodFooter::create() {
    return create_func<CSGivingFoodFooter>::create();
}

CSGivingFoodFooter::CSGivingFoodFooter() {
    csbName_ = "csb/main_ui/main_footer.csb";
}

bool CSGivingFoodFooter::init() {
    if (!BaseCsb::init() || !root_) return false;
    // The button in the footer's file is hidden because a separately loaded one takes its place.
    if (engine::Node* placeholder = CsbNodes::at(root_, {"btn_puzzle", "btn_puzzle"}))
        placeholder->setVisible(false);
    btnPuzzle_ = CSGivingFoodBtnPuzzle::create();
    // This button is required, so init fails without it; the other nodes may be missing.
    if (!btnPuzzle_) return false;
    btnPuzzle_->setPosition(engine::Director::getInstance()->getWinSize().width, 0.f);
    addChild(btnPuzzle_);

    const PlayerEntity player = gameManager_ ? gameManager_->getPlayerEntity() : PlayerEntity{};
    // Phases 0 to 2 lock all three buttons. The phase is read only here, so a later change does
    // not unlock them by itself.
    if (player.tutorial_phase < 3) {
        btnPuzzle_->disableBtn();
        disable(CsbNodes::at(root_, {"btn_closet", "btn_closet"}));
        disable(CsbNodes::at(root_, {"btn_reward_01", "btn_reward"}));
    }
    if (auto* balloon =
            dynamic_cast<engine::ui::Text*>(CsbNodes::at(root_, {"btn_reward_01", "reward_balloon", "Text"})))
        balloon->setString(gameManager_ ? gameManager_->getSystemWordEntity().giving_food_video_reward_text
                                        : "");

    // The index ties each button to the handler registered under the same number below. The
    // digestion button is given by its own scene root, since it does not lie under this footer's
    // root.
    addBtnDefaultInfo(0, btnPuzzle_->getCsb(), "//btn_puzzle");
    addBtnDefaultInfo(1, root_->getChildByName("btn_closet"), "//btn_closet");
    addBtnDefaultInfo(2, root_->getChildByName("btn_reward_01"), "//btn_reward");
    registerBtnFuncEnded(0, [this](engine::Ref*, engine::ui::Widget::TouchEventType) { onTapDigest(); });
    registerBtnFuncEnded(1, [this](engine::Ref*, engine::ui::Widget::TouchEventType) { onTapCloset(); });
    registerBtnFuncEnded(2, [this](engine::Ref*, engine::ui::Widget::TouchEventType) { onTapReward(); });
    return true;
}

void CSGivingFoodFooter::updateFoodCount(int count) {
    if (!btnPuzzle_ || !gameManager_) return;
    OrbService* orbs = gameManager_->getOrbSvc();
    const std::size_t waiting = orbs ? orbs->getOrbList().size() : 0;
    const int most = gameManager_->getGivingFoodParameterEntity().food_mog_max;
    // The sign is tested first because a negative maximum would turn into a huge unsigned number.
    // With a maximum of 30, 30 waiting orbs show 30 whatever the count is, while 12 waiting orbs
    // show the count as passed in.
    const bool full = most >= 0 && waiting >= static_cast<std::size_t>(most);
    btnPuzzle_->setCount(full ? most : count);
}

void CSGivingFoodFooter::playRewardTimeline(const char* name) {
    engine::Node* target = root_ ? root_->getChildByName("btn_reward_01") : nullptr;
    if (!target) return;
    engine::ui::ActionTimeline* timeline =
        engine::ui::SceneReader::createTimeline("csb/main_ui/btn_reward_01.csb");
    if (!timeline) return;
    // the timeline of an earlier step has shown its last frame; it would only stay on the node
    target->stopActionByTag(kRewardTimelineTag);
    timeline->setTag(kRewardTimelineTag);
    target->runAction(timeline);
    timeline->play(name, false);
}

void CSGivingFoodFooter::playRewardPopIn() {
    // The sequence runs on the footer and not on the reward node, so stopping the tagged timeline
    // there leaves the pending "out" in place. The hold counts from the start of "in".
    runAction(engine::Sequence::create(engine::CallFunc::create([this] { playRewardTimeline("in"); }),
                                       engine::DelayTime::create(kRewardPopHold),
                                       engine::CallFunc::create([this] { playRewardPopOut(); })));
}

void CSGivingFoodFooter::playRewardPopOut() {
    playRewardTimeline("out");
}

void CSGivingFoodFooter::onTapDigest() {
    // A copy is called, so the callback may replace the stored one while running; the closet and
    // reward handlers do the same.
    if (const auto cb = onTapDigestCB_) cb();
}

void CSGivingFoodFooter::onTapCloset() {
    if (const auto cb = onTapClosetCB_) cb();
}

void CSGivingFoodFooter::onTapReward() {
    if (const auto cb = onTapRewardCB_) cb();
}

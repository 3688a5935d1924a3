/*
 * Shows a talk text for a fixed time by running "in", a wait and "out" as one sequence. playIn and
 * playOut set the state before their animation starts, so the state tells which was asked for
 * last, not whether it has finished.
 */
#include "Csb/CSGivingFoodCharaBalloon.h"

#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/ui/Text.h"

CSGivingFoodCharaBalloon* CSGivingFoodCharaBalloon::create() {
    return create_func<CSGivingFoodCharaBalloon>::create();
}

CSGivingFoodCharaBalloon::CSGivingFoodCharaBalloon() {
    csbName_ = "csb/main_ui/chara_balloon_01.csb";
}

bool CSGivingFoodCharaBalloon::init() {
    if (!BaseCsb::init() || !root_) return false;
    setVisible(false);
    gotoFrameAndPause(0);
    return true;
}

void CSGivingFoodCharaBalloon::playIn(std::function<void()> onEnd) {
    animeState_ = kAnimeStateShown;
    playAnimation("in", false, std::move(onEnd));
}

void CSGivingFoodCharaBalloon::playOut(std::function<void()> onEnd) {
    animeState_ = kAnimeStateHidden;
    playAnimation("out", false, std::move(onEnd));
}

void CSGivingFoodCharaBalloon::updateBalloonText(const std::string& text) {
    // The text is looked up on each call and stored, which overwrites a value given to setText.
    text_ = dynamic_cast<engine::ui::Text*>(CsbNodes::at(root_, {"chara_balloon", "Text"}));
    if (text_) text_->setString(text);
}

void CSGivingFoodCharaBalloon::popupCharaBalloon(const std::string& text) {
    // Without this, an earlier talk's pending "out" would close the new one: a talk begun 2 s
    // after another would end after 1 s.
    stopAllActions();
    updateBalloonText(text);
    setVisible(true);
    runAction(engine::Sequence::create(engine::CallFunc::create([this] { playIn(nullptr); }),
                                       engine::DelayTime::create(kTalkHold),
                                       engine::CallFunc::create([this] { playOut(nullptr); })));
}

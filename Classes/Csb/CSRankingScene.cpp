/*
 * Loads the ranking screen's scene file, registers the back button as button 0 and passes its taps
 * to a callback set from outside.
 */
#include "Csb/CSRankingScene.h"

#include "Base/create_func.h"
#include "engine/ui/ListView.h"

CSRankingScene* CSRankingScene::create() {
    return create_func<CSRankingScene>::create();
}

CSRankingScene::CSRankingScene() {
    csbName_ = kCsbName;
}

bool CSRankingScene::init() {
    if (!BaseCsb::init() || !root_) return false;
    initBtn();
    addBtnDefaultInfo(0, root_, "//btn_back");
    registerBtnFuncEnded(
        0, [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { tapBack(sender, type); });
    // The cast gives null for a missing child or another type and init still returns true, so
    // users of getListView must check.
    setListView(dynamic_cast<engine::ui::ListView*>(root_->getChildByName("ListView")));
    return true;
}

void CSRankingScene::tapBack(engine::Ref*, engine::ui::Widget::TouchEventType) {
    // Calls a copy, so the callback may replace onTapBackBtnCB_ while it runs.
    const std::function<void()> callback = onTapBackBtnCB_;
    if (callback) callback();
}

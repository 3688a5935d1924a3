/*
 * Assembles the ranking screen from a frame on the wrap node and a single list item that holds the
 * ranking contents, and ties their buttons to the rewards popup, the name popup and the way back.
 * A name typed in the popup passes through applyNewName() to the ranking service and onto the
 * contents. The back button asks for the feeding screen, and onMoveScene() hands that id to
 * SceneFactory.
 */
#include "Scene/RankingScene.h"

#include "Base/create_func.h"
#include "Csb/CSPopupName.h"
#include "Csb/CSPopupRewards.h"
#include "Csb/CSRankingContents.h"
#include "Csb/CSRankingScene.h"
#include "Manager/GameManager.h"
#include "Scene/SceneFactory.h"
#include "Service/RankingService.h"
#include "Utils/QVUtils.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

RankingScene* RankingScene::createScene() {
    return create_func<RankingScene>::create();
}

void RankingScene::initUI() {
    SceneVane::initUI();
    initCsb();
    setButtons();
}

void RankingScene::initCsb() {
    engine::Node* wrap = getWrapNode();
    CSRankingScene* frame = CSRankingScene::create();
    // Each early return keeps what was attached so far: without contents, the frame and its back
    // button still work.
    if (!frame || !wrap) return;
    setCSRankingScene(frame);
    wrap->addChild(frame, 0);
    frame->setOnTapBackBtnCB([this] { moveScene(SceneFactory::kSceneGivingFood); });

    CSRankingContents* contents = CSRankingContents::create();
    if (!contents) return;
    setCSRankingContents(contents);
    engine::ui::Layout* item = engine::ui::Layout::create();
    if (!item) return;
    item->addChild(contents);
    item->setContentSize(contents->getContentSize());
    // This first size is taken before the rows exist, so the callback measures the contents again
    // once the list has been built.
    contents->setOnCreateRankingListCB([item, contents, frame] {
        item->setContentSize(contents->getContentSize());
        // the rows hang below the root, so the root is lifted by their height
        if (engine::Node* root = contents->getCsb()) root->setPositionY(contents->getListSize().height);
        // the grown item is laid out again from the top of the list
        if (engine::ui::ListView* list = frame->getListView()) {
            list->doLayout();
            // Jumping comes after the layout so that the top is worked out from the item's new
            // height.
            list->jumpToTop();
        }
    });
    contents->setOnTapRewardsBtn([this] { openRewardsPopup(); });
    contents->setOnTapNameChangeBtn([this] { openNamePopup(); });
    if (engine::ui::ListView* list = frame->getListView()) list->pushBackCustomItem(item);
}

void RankingScene::openRewardsPopup() {
    RankingService* ranking = getGameManager() ? getGameManager()->getRankingSvc() : nullptr;
    CSPopupRewards* popup = CSPopupRewards::create();
    if (!popup || !ranking) return;
    addChild(popup);
    const int active = ranking->getActiveRankingId();
    // Ids from 1 up count as a running ranking: 3 is shown as 3, while 0 or less falls back to the
    // ranking whose term has ended.
    popup->initUI(active >= 1 ? active : ranking->getAfterTermRankingId());
    popup->show();
}

void RankingScene::openNamePopup() {
    RankingService* ranking = getGameManager() ? getGameManager()->getRankingSvc() : nullptr;
    CSPopupName* popup = CSPopupName::create();
    if (!popup || !ranking) return;
    addChild(popup);
    // the place reply comes on the main thread while the screen, and so the popup, exists:
    // a reply after the screen has gone is dropped through the life token below
    std::weak_ptr<char> watch = life_;
    ranking->getRank(ranking->getActiveORAfterTermRankingId(),
                     [watch, this, popup](int, std::string name, int) {
                         if (watch.expired()) return;
                         // The popup opens only when the reply brings the current name. Typing
                         // takes further time, so the inner callback checks the token again before
                         // touching the screen.
                         popup->show(name, [watch, this](std::string typed) {
                             if (!watch.expired()) applyNewName(typed);
                         });
                     });
}

void RankingScene::applyNewName(const std::string& typed) {
    const std::string name = QVUtils::StringUtil::cleanRankingName(typed);
    if (RankingService* ranking = getGameManager() ? getGameManager()->getRankingSvc() : nullptr)
        ranking->updateUserName(name);
    // The service receives the whole cleaned name; only the label gets the shortened form.
    if (contents_) contents_->setName(QVUtils::StringUtil::substrRankingName(name));
}

void RankingScene::onMoveScene(long sceneId) {
    // Any other id is ignored, so the feeding screen is the sole exit.
    if (sceneId != SceneFactory::kSceneGivingFood) return;
    SceneFactory::moveTo("virtual void RankingScene::onMoveScene(long)", sceneId, 2);
}

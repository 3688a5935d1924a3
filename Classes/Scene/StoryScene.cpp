/*
 * Steps through story lines by currentStoryId_, which initUI takes from the player and showLine
 * raises after each line. When the enter transition has ended, and at each accepted tap, the
 * line's cut plays if it has one; then the line is shown or, when the story service refuses it,
 * the episode ends. canTouchEnable_ is the gate that holds taps back while a cut closes or the tap
 * icon comes in. The end of the episode writes the player back and leads to the feeding screen.
 */
#include "Scene/StoryScene.h"

#include "Base/SoundManager.h"
#include "Base/TransitionQV.h"
#include "Base/create_func.h"
#include "Csb/CSGivingFoodBannerArea.h"
#include "Csb/CSPopupCostumeGet.h"
#include "Csb/CSStoryBg.h"
#include "Csb/CSStoryChara.h"
#include "Csb/CSStoryTalkTap.h"
#include "Csb/CSStoryTalkTransition.h"
#include "Csb/CSStoryTalkWindow.h"
#include "Csb/StoryLine.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "DataModel/Entity/GradeEntity.h"
#include "DataModel/Entity/SystemEntity.h"
#include "Manager/GameManager.h"
#include "Scene/SceneFactory.h"
#include "Service/CommonService.h"
#include "Service/CostumeService.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "Service/StoryService.h"
#include "Service/TutorialService.h"
#include "engine/base/Log.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouchOneByOne.h"

namespace {

// seconds the cut stays closed before its "out"
constexpr float kCutWait = 1.0f;

}  // namespace

StoryScene* StoryScene::createScene() {
    return create_func<StoryScene>::create();
}

// The touch listener and the per-frame update are added only after the base set-up has succeeded.
// The lambdas forward to virtual methods, so a subclass can change the touch handling without
// registering again.
bool StoryScene::init() {
    if (!SceneVane::init()) return false;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onTouchEnded(touch, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();
    return true;
}

void StoryScene::initUI() {
    SceneVane::initUI();
    GameManager* manager = getGameManager();
    const PlayerEntity player = manager->getPlayerEntity();
    // The id of the line about to be shown, not of the one on screen; this holds through the whole
    // class.
    currentStoryId_ = player.next_story_id;

    engine::Node* wrap = getWrapNode();
    bg_ = CSStoryBg::create();
    if (bg_) wrap->addChild(bg_, 0);
    bannerArea_ = CSGivingFoodBannerArea::create();
    if (bannerArea_) wrap->addChild(bannerArea_, 2);
    // Everything below works on the background. The other methods test bg_ again before they use
    // it.
    if (!bg_) return;

    // When the story id brings no background of its own, the picture of the player's current grade
    // is used.
    if (!bg_->updateBackgroundImage(currentStoryId_)) {
        GradeEntity grade;
        SqliteDAOTmpl<GradeEntity>::getInstance()->getEntityDataById(player.grade, grade);
        bg_->setBackgroundImage(grade.bg_image);
    }
    // Sets the character's visibility for the first line already here, because showLine runs only
    // after the enter transition.
    if (CSStoryChara* chara = bg_->getCSStoryChara()) chara->changeShowHide(currentStoryId_);

    bg_->setOnTapShareBtnCB([this] { showSharePopup(CSPopupShare::kPlaceStory); });
    // The background panel and the talk window share one handler, so a tap on either moves the
    // story on by one line.
    bg_->setOnTapBgPanelCB([this] { onTapStory(); });
    if (CSStoryTalkWindow* window = bg_->getCSStoryTalkWindow())
        window->setOnTapPanelBtnCB([this] { onTapStory(); });
}

// Claiming the touch is what makes the dispatcher deliver its moved and ended events here. The
// story itself advances through the tap callbacks set in initUI.
bool StoryScene::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void StoryScene::onTouchMoved(engine::Touch*, engine::Event*) {}

void StoryScene::onTouchEnded(engine::Touch*, engine::Event*) {}

// The gate is tested before the sound, so a tap that is not taken is also silent.
void StoryScene::onTapStory() {
    if (!canTouchEnable_) return;
    getSoundManager()->playEffect("se_tap.mp3", false, 1.0f);
    advanceNextStoryWithTransition();
}

void StoryScene::onEnter() {
    SceneVane::onEnter();
}

// The first line waits for the end of the enter transition, so its own cut does not start under
// the incoming one. For a line without a cut, the text is already set when the window starts to
// play in.
void StoryScene::onEnterTransitionDidFinish() {
    SceneVane::onEnterTransitionDidFinish();
    getSoundManager()->playBackgroundMusic("bgm_main.mp3", true);
    advanceNextStoryWithTransition();
    if (bg_ && bg_->getCSStoryTalkWindow()) bg_->getCSStoryTalkWindow()->playIn(nullptr);
}

// Stops the update scheduled in init as soon as the leaving transition starts.
void StoryScene::onExitTransitionDidStart() {
    SceneVane::onExitTransitionDidStart();
    unscheduleUpdate();
}

void StoryScene::onExit() {
    SceneVane::onExit();
}

void StoryScene::advanceNextStoryWithTransition() {
    const std::string kind = StoryLine::read(currentStoryId_).transition;
    // a kind without a cut file shows its line without a cut
    CSStoryTalkTransition* cut = kind.empty() ? nullptr : CSStoryTalkTransition::create(kind);
    // Reached with an empty kind and with a cut that could not be created; either way the line is
    // shown at once.
    if (!cut) {
        advanceNextStory();
        return;
    }
    // no tap while the cut closes over the screen
    canTouchEnable_ = false;
    addChild(cut, 1);
    // The line is swapped in the callback that ends the cut's "in", so the change happens behind
    // the closed cut. The cut then stays for kCutWait, one second, and opens with "out". The wait
    // runs as an action of this scene and carries a tag, so it can be looked up or stopped.
    cut->playIn([this, cut] {
        advanceNextStory();
        auto* wait = engine::Sequence::create(engine::DelayTime::create(kCutWait),
                                              engine::CallFunc::create([cut] { cut->playOut(nullptr); }));
        wait->setTag(kCutWaitTag);
        runAction(wait);
    });
}

// The story service decides whether the line at currentStoryId_ may follow. Without that service
// the episode ends instead of waiting for a line that cannot be checked.
void StoryScene::advanceNextStory() {
    GameManager* manager = getGameManager();
    StoryService* story = manager->getStorySvc();
    if (story && story->canAdvanceNextStory(currentStoryId_)) {
        showLine();
    } else {
        endEpisode();
    }
}

// Closes the gate first and opens it again only when the tap icon has come in, so one line cannot
// be skipped by a quick second tap.
void StoryScene::showLine() {
    canTouchEnable_ = false;
    if (bg_) {
        if (CSStoryTalkWindow* window = bg_->getCSStoryTalkWindow()) {
            window->updateText(currentStoryId_);
            window->updateWindowDesign(currentStoryId_);
        }
        bg_->updateBackgroundImage(currentStoryId_);
        // a hidden character stays hidden: playing would show it
        CSStoryChara* chara = bg_->getCSStoryChara();
        if (chara && chara->changeShowHide(currentStoryId_) && chara->isVisible())
            chara->playAnimationWithStoryId(currentStoryId_, nullptr);
    }
    CSStoryTalkWindow* window = bg_ ? bg_->getCSStoryTalkWindow() : nullptr;
    CSStoryTalkTap* tap = window ? window->getCSStoryTalkTap() : nullptr;
    if (tap) {
        auto onIconIn = [this, tap] {
            canTouchEnable_ = true;
            tap->playLoop();
        };
        // An icon still looping from the line before goes out first and then comes in again;
        // otherwise it only comes in. Both ways end in onIconIn, which opens the gate.
        if (tap->getState() == CSStoryTalkTap::kStateLoop) {
            tap->playOut([tap, onIconIn] { tap->playIn(onIconIn); });
        } else {
            tap->playIn(onIconIn);
        }
    } else {
        // With no icon, no callback would ever open the gate, so it opens right away.
        canTouchEnable_ = true;
    }
    ++currentStoryId_;
}

// Closes the gate without opening it again, because each path from here leaves the screen. The
// tutorial moves on before the player is copied, so that writing the copy back does not undo a
// phase stored by that step.
void StoryScene::endEpisode() {
    canTouchEnable_ = false;
    GameManager* manager = getGameManager();
    TutorialService* tutorial = manager->getTutorialSvc();
    if (tutorial && manager->getPlayerEntity().tutorial_phase == TutorialService::kPhaseNew)
        tutorial->proceedTutorial();

    PlayerEntity player = manager->getPlayerEntity();
    player.next_story_id = currentStoryId_;
    const int newGrade = player.grade + 1;
    SystemEntity system;
    SqliteDAOTmpl<SystemEntity>::getInstance()->getEntityDataById(1, system);
    CommonService* common = manager->getCommonSvc();
    // The push question is raised at exactly one grade, the review question at its grade and at
    // every higher one.
    if (common && newGrade == system.show_push_permit_popup_grade) common->setShowPushPermitPopupFlg(true);
    if (common && newGrade >= system.show_push_review_popup_grade) common->setIsShowReviewPopup(true);
    // Asked after proceedTutorial, so a phase reached just now counts.
    const bool tutorialDone = tutorial && tutorial->isReachedPhase(TutorialService::kPhaseFinished);
    // With last_stage_grade 5, a player of grade 4 gets newGrade 5: the grade rises, the calories
    // go to 0 and the old orbs and foods are removed. At grade 5, newGrade is 6, so grade,
    // calories, orbs and foods stay, but next_story_id is still stored and the costume is still
    // looked up with 6.
    if (newGrade <= system.last_stage_grade) {
        player.grade = newGrade;
        player.digest_calory = 0;
        if (OrbService* orbs = manager->getOrbSvc()) orbs->removeAllOrbsInfo();
        if (GivingFoodService* foods = manager->getGivingFoodSvc()) foods->removeAllGivingFoodsInfo();
        if (tutorialDone) {
            if (StoryService* story = manager->getStorySvc()) story->setIsShowStagePopup(true);
        }
    }
    manager->setPlayerEntity(player);
    if (bg_ && bg_->getCSStoryTalkWindow()) bg_->getCSStoryTalkWindow()->playOut(nullptr);

    // During the tutorial no costume is granted and no popup is shown.
    if (!tutorialDone) {
        moveScene(SceneFactory::kSceneGivingFood);
        return;
    }
    CostumeService* costumes = manager->getCostumeSvc();
    const int costumeId = costumes ? costumes->getStageClearCsotumeId(newGrade) : 0;
    // The costume is granted before the popup opens, so it does not depend on which button is
    // tapped.
    if (costumes) costumes->updateGetCostumeList(costumeId);
    showStageClearCostume(costumeId);
}

// Both buttons lead to the feeding screen; the change button also puts the costume on. It reads
// the player afresh at the tap, so it changes the state of that moment and not a copy from the
// episode's end.
void StoryScene::showStageClearCostume(int costumeId) {
    costumePopup_ = create_func<CSPopupCostumeGet>::create(costumeId, false, false);
    if (costumePopup_) {
        getWrapNode()->addChild(costumePopup_, 3);
        costumePopup_->setOnTapCostumeChangeCB([this, costumeId] {
            GameManager* manager = getGameManager();
            PlayerEntity player = manager->getPlayerEntity();
            player.equipment_costume_id = costumeId;
            manager->setPlayerEntity(player);
            moveScene(SceneFactory::kSceneGivingFood);
        });
        costumePopup_->setOnTapCloseCB([this] { moveScene(SceneFactory::kSceneGivingFood); });
        costumePopup_->show(true);
        return;
    }
    // without the popup the costume is granted all the same and the screen leaves at once
    engine::log("[StoryScene] no costume popup for costume %d", costumeId);
    moveScene(SceneFactory::kSceneGivingFood);
}

// The flag guards only the opening: it is cleared before the popup is created and set again when
// "in" has ended, or at once if creation fails, since no callback would come then.
void StoryScene::showSharePopup(CSPopupShare::kPlace place) {
    if (!canShowSharePopup_) return;
    canShowSharePopup_ = false;
    CSPopupShare* popup = CSPopupShare::create(place);
    if (!popup) {
        canShowSharePopup_ = true;
        return;
    }
    addChild(popup, 3);
    popup->playAnimation("in", false, [this] { canShowSharePopup_ = true; });
}

// Lets only the feeding screen through, so any other id leaves the story running.
void StoryScene::onMoveScene(long sceneId) {
    if (sceneId != SceneFactory::kSceneGivingFood) return;
    SceneFactory::moveTo("StoryScene", sceneId, TransitionQV::kTypeCutWhite);
}

/*
 * Keeps a working copy of the tutorial phase beside the one in the player record. init and
 * updatePhase read the record into phase_, while proceedTutorial and rewindPhase go through
 * storePhase, which writes both. phase_ does not follow a record replaced elsewhere until
 * updatePhase runs again. The page getters look their row up afresh on each call, and the popup
 * and the finger are added to the scene the caller passes in.
 */
#include "Service/TutorialService.h"

#include "Base/create_func.h"
#include "Csb/CSPopupTutorial.h"
#include "Csb/CSStoryTalkTap.h"
#include "Manager/GameManager.h"
#include "engine/base/Log.h"

bool TutorialService::init() {
    updatePhase();
    return true;
}

void TutorialService::updatePhase() {
    GameManager* gm = GameManager::getInstance();
    if (gm) phase_ = gm->getPlayerEntity().tutorial_phase;
}

// Changes one field in a copy of the whole record and hands it back, so the player's other values
// are carried along. Without a GameManager only phase_ moves.
void TutorialService::storePhase(kTutorialPhase phase) {
    phase_ = phase;
    GameManager* gm = GameManager::getInstance();
    if (!gm) return;
    PlayerEntity player = gm->getPlayerEntity();
    player.tutorial_phase = phase;
    gm->setPlayerEntity(player);
}

void TutorialService::proceedTutorial() {
    storePhase(phase_ + 1);
}

// Phase 5 goes back to 1 and 9 goes back to 8; 0 and 10 match neither range, so nothing is written
// for them.
void TutorialService::rewindPhase() {
    if (phase_ >= kPhaseFirst && phase_ < kPhaseLastPart) {
        storePhase(kPhaseFirst);
    } else if (phase_ >= kPhaseLastPart && phase_ < kPhaseFinished) {
        storePhase(kPhaseLastPart);
    }
}

TutorialEntity TutorialService::readRow(kTutorialPhase phase) {
    TutorialEntity row{0, "", "", 0};
    SqliteDAOTmpl<TutorialEntity>::getInstance()->getEntityDataById(phase, row);
    return row;
}

std::string TutorialService::getTutorialText(kTutorialPhase phase) {
    return readRow(phase).word;
}

std::string TutorialService::getTutorialImage(kTutorialPhase phase) {
    return readRow(phase).image;
}

bool TutorialService::getIsPopupClose(kTutorialPhase phase) {
    return readRow(phase).close_flag != 0;
}

bool TutorialService::showTutorialPopupIfEnable(int z, engine::Node* scene,
                                                const std::function<void()>& onClose) {
    if (isReachedPhase(kPhaseFinished) || !scene) return false;
    CSPopupTutorial* popup = create_func<CSPopupTutorial>::create();
    if (!popup) {
        engine::androidLog(engine::LogPriority::Warn, "gorble", "%s",
                           "[TutorialService::showTutorialPopupIfEnable] no tutorial popup");
        return false;
    }
    scene->addChild(popup, z);
    popup->show();
    popup->setHideCB(onClose);
    return true;
}

void TutorialService::showTutorialFinger(int z, engine::Node* scene, const engine::Vec2& position,
                                         float rotation, bool swipe) {
    if (!scene) return;
    CSStoryTalkTap* finger = CSStoryTalkTap::create();
    if (!finger) {
        engine::androidLog(engine::LogPriority::Warn, "gorble", "%s",
                           "[TutorialService::showTutorialFinger] no tap icon");
        return;
    }
    finger_ = finger;
    finger->setPosition(position);
    finger->setRotation(rotation);
    scene->addChild(finger, z);
    if (swipe) {
        finger->playTutorialSwipe();
    } else {
        finger->playLoop();
    }
}

void TutorialService::hideTutorialFinger() {
    if (!finger_) return;
    finger_->playOut(nullptr);
    // Forgotten as soon as the closing animation is started, so a second hide does not start it
    // again.
    finger_ = nullptr;
}

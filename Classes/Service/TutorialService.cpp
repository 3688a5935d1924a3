#include "Service/TutorialService.h"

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

// The tutorial popup and the tap icon are scene-file widgets of their own; until they are
// part of the game these show nothing (and say so in the log) instead of guessing at them.
bool TutorialService::showTutorialPopupIfEnable(int z, engine::Node* scene,
                                                const std::function<void()>& onClose) {
    if (isReachedPhase(kPhaseFinished) || !scene) return false;
    (void)z;
    (void)onClose;
    engine::androidLog(engine::LogPriority::Warn, "gorble", "%s",
                       "[TutorialService::showTutorialPopupIfEnable] no tutorial popup in this build");
    return false;
}

void TutorialService::showTutorialFinger(int z, engine::Node* scene, const engine::Vec2& position,
                                         float rotation, bool swipe) {
    (void)z;
    (void)scene;
    (void)position;
    (void)rotation;
    (void)swipe;
    engine::androidLog(engine::LogPriority::Warn, "gorble", "%s",
                       "[TutorialService::showTutorialFinger] no tap icon in this build");
}

void TutorialService::hideTutorialFinger() {
    if (!finger_) return;
    finger_ = nullptr;
}

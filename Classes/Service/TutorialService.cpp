#include "Service/TutorialService.h"

#include "Manager/GameManager.h"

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

void TutorialService::proceedTutorial() { storePhase(phase_ + 1); }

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

std::string TutorialService::getTutorialText(kTutorialPhase phase) { return readRow(phase).word; }

std::string TutorialService::getTutorialImage(kTutorialPhase phase) { return readRow(phase).image; }

bool TutorialService::getIsPopupClose(kTutorialPhase phase) { return readRow(phase).close_flag != 0; }

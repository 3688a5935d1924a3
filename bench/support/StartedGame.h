#pragma once

#include "Manager/GameManager.h"
#include "Service/TutorialService.h"

// The game manager started over the imported masters with the player past the tutorial at
// grade 1, where the screens' frame benchmarks measure.
inline GameManager* startPastTutorial() {
    GameManager* gm = GameManager::getInstance();
    gm->init();
    PlayerEntity player = gm->getPlayerEntity();
    player.tutorial_phase = TutorialService::kPhaseFinished;
    player.grade = 1;
    gm->setPlayerEntity(player);
    gm->getTutorialSvc()->updatePhase();
    return gm;
}

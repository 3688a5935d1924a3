#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "DataModel/Entity/TutorialEntity.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}
class CSStoryTalkTap;

// The tutorial phase: 0 a new player, 1..9 the steps of the first-run tutorial, 10 done.
using kTutorialPhase = std::int32_t;

// Mirrors the player record's tutorial_phase: advances it, winds an interrupted tutorial back
// to the start of its part, answers phase gates and shows the tutorial's popup and finger.
// Created by GameManager::init (which runs init); main thread only.
class TutorialService : public engine::Ref {
public:
    static constexpr kTutorialPhase kPhaseNew = 0;
    static constexpr kTutorialPhase kPhaseFirst = 1;
    // first phase of the tutorial's last part (back on the feeding screen)
    static constexpr kTutorialPhase kPhaseLastPart = 8;
    static constexpr kTutorialPhase kPhaseFinished = 10;

    ENGINE_CREATE_FUNC(TutorialService)
    TutorialService() = default;
    ~TutorialService() override = default;

    // The finger shown last (not owned: the node belongs to the screen it was added to).
    virtual CSStoryTalkTap* getCSStoryTalkTap() const { return finger_; }
    virtual void setCSStoryTalkTap(CSStoryTalkTap* finger) { finger_ = finger; }
    // Nothing fills it.
    virtual TutorialEntity getTutorialPhaseInfo() const { return phaseInfo_; }

    // updatePhase; always true.
    virtual bool init();
    // phase := the player record's tutorial_phase.
    void updatePhase();
    kTutorialPhase getTutorialPhase() const { return phase_; }
    bool isReachedPhase(kTutorialPhase phase) const { return phase_ >= phase; }
    // One phase on, written into the player record in memory (saved with the player state).
    void proceedTutorial();
    // Phases 1..7 back to 1, 8..9 back to 8, written into the player record; others stay.
    void rewindPhase();

    // Page of the tutorial row `phase`: text, picture under "tutorial/", and whether the page
    // closes its popup. Empty texts and false when the row is missing.
    std::string getTutorialText(kTutorialPhase phase);
    std::string getTutorialImage(kTutorialPhase phase);
    bool getIsPopupClose(kTutorialPhase phase);

    // Below phase 10: opens the tutorial popup on `scene` at z-order `z`; onClose runs when it
    // starts to close. At 10 nothing opens and onClose never runs. True when a popup opened.
    bool showTutorialPopupIfEnable(int z, engine::Node* scene, const std::function<void()>& onClose);
    // A new finger on `scene` at z-order `z`; rotation in degrees; swipe plays
    // "tutorial_swipe", else "loop". A finger shown before stays where it is but is forgotten.
    void showTutorialFinger(int z, engine::Node* scene, const engine::Vec2& position, float rotation,
                            bool swipe);
    // The finger plays "out" and is forgotten; nothing without a finger.
    void hideTutorialFinger();

private:
    void storePhase(kTutorialPhase phase);
    TutorialEntity readRow(kTutorialPhase phase);

    CSStoryTalkTap* finger_ = nullptr;
    kTutorialPhase phase_ = kPhaseFirst;
    TutorialEntity phaseInfo_{0, "", "", 0};
};

#pragma once

#include <string>

#include "Csb/CSDigestLayers.h"

// The character's balloon of the digestion footer that shows the length of the chain being
// drawn. Hidden at set-up.
class CSDigestCharaBalloon : public CSDigestCsb {
public:
    enum kState : int { kStateChain = 0, kStateHidden = 1 };

    static CSDigestCharaBalloon* create();
    CSDigestCharaBalloon() : CSDigestCsb("csb/main_ui/chara_balloon_02.csb") {}
    bool init() override;

    virtual int getState() const { return state_; }
    virtual void setState(int state) { state_ = state; }
    // True while the balloon shows no chain count (until "combo_out" has ended).
    virtual bool getIsChainBalloon() const { return isChainBalloon_; }

    // Shows the count when the chain has reached the minimum chain; shorter chains do nothing.
    void playChain(int chainLength);
    void playChainIn();
    void playChainOut();
    void updateChainCount(int chainLength);
    void playNormal(const std::string& text);
    void playNormalIn() { playAnimation("normal_in", false, nullptr); }
    void playNormalOut() { playAnimation("normal_out", false, nullptr); }

private:
    int state_ = kStateHidden;
    bool isChainBalloon_ = true;
};

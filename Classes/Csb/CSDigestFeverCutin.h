#pragma once

#include <functional>

#include "Csb/CSDigestLayers.h"

// The fever's cut-in: 14 food pictures of the player's grade, drawn once at set-up.
class CSDigestFeverCutin : public CSDigestCsb {
public:
    static constexpr int kMaskedItems = 12;
    static constexpr int kItems = 14;

    static CSDigestFeverCutin* create();
    CSDigestFeverCutin() : CSDigestCsb("csb/main_ui/fever_cutin_01.csb") {}
    bool init() override;

    void playIn(std::function<void()> onEnd) { playAnimation("in", false, std::move(onEnd)); }
    void playOut(std::function<void()> onEnd) { playAnimation("out", false, std::move(onEnd)); }
    // The sprite of item i (1..14), or null.
    engine::Node* getItem(int i) const;
};

// The look of one mog: its picture, chain and digestion timelines and the hint's light.
class CSDigestOrb : public CSDigestCsb {
public:
    static CSDigestOrb* create();
    CSDigestOrb() : CSDigestCsb("csb/main_ui/tum.csb") {}

    void playSwipe();
    void playChain();
    void playChainOut();
    void playNavigationOn();
    void playNavigationOff();
    void playDigestion(std::function<void()> onEnd) { playAnimation("animation0", false, std::move(onEnd)); }
    void changeImage(const std::string& path);
    engine::Node* getPicture() const { return findNode({"tum", "tum_01"}); }
};

// One half of the fever button.
class CSDigestFeverBtn : public CSDigestCsb {
public:
    static CSDigestFeverBtn* create();
    CSDigestFeverBtn() : CSDigestCsb("csb/main_ui/btn_fever.csb") {}
    bool init() override;

    void show(std::function<void()> onEnd) { playIn(std::move(onEnd)); }
    void hide(std::function<void()> onEnd) { playOut(std::move(onEnd)); }
    void playIn(std::function<void()> onEnd) { playAnimation("in", false, std::move(onEnd)); }
    void playOut(std::function<void()> onEnd) { playAnimation("out", false, std::move(onEnd)); }
    void hideBottomParts();
    void hideTopParts();
    engine::Node* getPartsNode() const { return parts_; }

private:
    void hidePart(const char* name);
    engine::Node* parts_ = nullptr;
};

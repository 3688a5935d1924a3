#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Base/BaseCsb.h"

// Scene-file widgets of the digestion screen that only show their file and play a few named
// timelines. Each create() loads the file; null when the file cannot be loaded.

// A BaseCsb whose file is given by the subclass, with a lookup of nodes by a chain of child
// names from the root (null when a name is missing).
class CSDigestCsb : public BaseCsb {
public:
    explicit CSDigestCsb(const char* file) { csbName_ = file; }
    bool init() override { return BaseCsb::init() && root_ != nullptr; }
    engine::Node* findNode(std::initializer_list<const char*> path) const;
};

class CSDigestBgField : public CSDigestCsb {
public:
    static CSDigestBgField* create();
    CSDigestBgField() : CSDigestCsb("csb/main_ui/puzzle_bg_field.csb") {}
};

class CSDigestBgOuter : public CSDigestCsb {
public:
    static CSDigestBgOuter* create();
    CSDigestBgOuter() : CSDigestCsb("csb/main_ui/puzzle_bg_outer.csb") {}
};

// The three fever layers loop "loop" while a fever runs.
class CSDigestFeverLayer : public CSDigestCsb {
public:
    using CSDigestCsb::CSDigestCsb;
    void playLoop() { playAnimation("loop", true, nullptr); }
};

class CSDigestFeverBg : public CSDigestFeverLayer {
public:
    static CSDigestFeverBg* create();
    CSDigestFeverBg() : CSDigestFeverLayer("csb/main_ui/fever_puzzle_03.csb") {}
};

class CSDigestFeverEdge : public CSDigestFeverLayer {
public:
    static CSDigestFeverEdge* create();
    CSDigestFeverEdge() : CSDigestFeverLayer("csb/main_ui/fever_puzzle_01.csb") {}
};

class CSDigestFeverOuter : public CSDigestFeverLayer {
public:
    static CSDigestFeverOuter* create();
    CSDigestFeverOuter() : CSDigestFeverLayer("csb/main_ui/fever_puzzle_02.csb") {}
};

class CSDigestFeverParticle : public CSDigestCsb {
public:
    static CSDigestFeverParticle* create();
    CSDigestFeverParticle() : CSDigestCsb("csb/main_ui/fx_fever_puzzle_01.csb") {}
};

// The white cut over the change into and out of a fever.
class CSCommonWhiteCut : public CSDigestCsb {
public:
    static CSCommonWhiteCut* create();
    CSCommonWhiteCut() : CSDigestCsb("csb/main_ui/cut_white_02.csb") {}
    void playIn(std::function<void()> onEnd) { playAnimation("in", false, std::move(onEnd)); }
    void playOut(std::function<void()> onEnd) { playAnimation("out", false, std::move(onEnd)); }
};

// The burst of a digested or recoloured orb.
class CSDigestOrbParticle : public CSDigestCsb {
public:
    static CSDigestOrbParticle* create();
    CSDigestOrbParticle() : CSDigestCsb("csb/main_ui/fx_tum_digestion.csb") {}
};

// The light ball that flies from a digested orb to the calorie display.
class CSDigestOrbDigestionLight : public CSDigestCsb {
public:
    static CSDigestOrbDigestionLight* create();
    CSDigestOrbDigestionLight() : CSDigestCsb("csb/main_ui/fx_tum_digestion_02.csb") {}
    void playIn(std::function<void()> onEnd) { playAnimation("in", false, std::move(onEnd)); }
    void playOut() { playAnimation("out", false, nullptr); }
};

// The calorie pop-up; hidden until playIn.
class CSDigestCalory : public CSDigestCsb {
public:
    static CSDigestCalory* create();
    CSDigestCalory() : CSDigestCsb("csb/main_ui/kcal_get.csb") {}
    bool init() override;
    // text: the calories as shown ("1,234").
    void playIn(const std::string& text);
    void playOut();
};

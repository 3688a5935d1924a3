#pragma once

#include <array>
#include <functional>

#include "Base/BaseCsb.h"

class CSCommonChara;

// The gacha panel of the closet's gacha page ("csb/main_ui/closet_gacha_01.csb"): the four
// costumes of gacha row 1 with their abilities and the draw button. Main thread only.
class CSClosetGacha : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/closet_gacha_01.csb";
    static constexpr int kDrawBtnKey = 0;

    CSClosetGacha();

    // False when the scene file cannot be loaded.
    bool init() override;

    virtual std::function<void()> getOnTapDrawBtnCB() const { return onTapDrawBtnCB_; }
    virtual void setOnTapDrawBtnCB(std::function<void()> callback) { onTapDrawBtnCB_ = std::move(callback); }

    void initUI();
    void initText();
    void addBtnEvent();
    void onTapDrawBtn();

    // Once each, at the next tick.
    void playImpossible();
    void playPossible();
    void playHide();

    // The costume ids of gacha row 1, in the order of "chara_costume_01" .. "_04".
    const std::array<int, 4>& getCostumeIds() const { return costumeIds_; }
    // Null where a costume had no figure.
    CSCommonChara* getCSCommonChara(std::size_t index) const {
        return index < charas_.size() ? charas_[index] : nullptr;
    }

private:
    std::array<int, 4> costumeIds_{};
    std::array<CSCommonChara*, 4> charas_{};  // children of the "sd_chara" nodes
    std::function<void()> onTapDrawBtnCB_;
};

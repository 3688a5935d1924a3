#pragma once

#include <functional>

#include "Csb/CSDigestLayers.h"
#include "engine/ui/Widget.h"

class CSCommonChara;
class CSDigestCharaBalloon;
class DigestFeverBtn;
namespace engine::ui {
class Button;
}

// The digestion screen's footer: the button back to the feeding screen, the character with
// its chain balloon and the fever button.
class CSDigestFooter : public CSDigestCsb {
public:
    static CSDigestFooter* create();
    CSDigestFooter() : CSDigestCsb("csb/main_ui/pazzle_footer.csb") {}
    bool init() override;

    virtual std::function<void()> getOnTapGivingFoodCB() const { return onTapGivingFoodCB_; }
    virtual void setOnTapGivingFoodCB(std::function<void()> cb) { onTapGivingFoodCB_ = std::move(cb); }
    virtual std::function<void()> getOnTapShuffleCB() const { return onTapShuffleCB_; }
    virtual void setOnTapShuffleCB(std::function<void()> cb) { onTapShuffleCB_ = std::move(cb); }
    virtual engine::ui::Button* getBtnGivingFood() const { return btnGivingFood_; }
    virtual void setBtnGivingFood(engine::ui::Button* button) { btnGivingFood_ = button; }
    virtual CSDigestCharaBalloon* getCharaBalloon() const { return charaBalloon_; }
    virtual void setCharaBalloon(CSDigestCharaBalloon* balloon) { charaBalloon_ = balloon; }
    virtual CSCommonChara* getChara() const { return chara_; }
    virtual void setChara(CSCommonChara* chara) { chara_ = chara; }
    virtual DigestFeverBtn* getDigestFeverBtn() const { return feverBtn_; }
    virtual void setDigestFeverBtn(DigestFeverBtn* button) { feverBtn_ = button; }

    // Enables the giving-food button only once the tutorial is done: the player cannot leave
    // during the tutorial, whatever asks for the button.
    void setGivingFoodEnabled(bool enabled);
    void onTapGivingFood(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTapShuffle(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    std::function<void()> onTapGivingFoodCB_;
    std::function<void()> onTapShuffleCB_;
    engine::ui::Button* btnGivingFood_ = nullptr;
    CSDigestCharaBalloon* charaBalloon_ = nullptr;
    CSCommonChara* chara_ = nullptr;
    DigestFeverBtn* feverBtn_ = nullptr;
};

#pragma once

#include <cstdint>
#include <functional>

#include "Base/BaseCsb.h"

namespace engine::ui {
class LoadingBar;
class Text;
}  // namespace engine::ui

// The feeding screen's header ("csb/main_ui/main_header.csb"): the calorie gauge of the
// current grade, the grade and stage texts, the setting button (live from tutorial phase 2)
// and the share button.
class CSGivingFoodHeader : public BaseCsb {
public:
    static CSGivingFoodHeader* create();

    CSGivingFoodHeader();
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual engine::ui::LoadingBar* getLoadingBar() const { return loadingBar_; }
    virtual void setLoadingBar(engine::ui::LoadingBar* bar) { loadingBar_ = bar; }
    virtual engine::ui::Text* getGradeText() const { return gradeText_; }
    virtual void setGradeText(engine::ui::Text* text) { gradeText_ = text; }
    virtual engine::ui::Text* getStageText() const { return stageText_; }
    virtual void setStageText(engine::ui::Text* text) { stageText_ = text; }
    virtual std::function<void()> getOnTapSettingCB() const { return onTapSettingCB_; }
    virtual void setOnTapSettingCB(std::function<void()> cb) { onTapSettingCB_ = std::move(cb); }
    virtual std::function<void()> getOnTapShareCB() const { return onTapShareCB_; }
    virtual void setOnTapShareCB(std::function<void()> cb) { onTapShareCB_ = std::move(cb); }

    void initGaugeText();
    // The gauge shows calories as a percent of the grade's upgrade_calory (100 at the last stage).
    void updateLoadingBar(std::uint64_t calories);
    // Percent of the player's grade for these calories: 100 at or after last_stage_grade; 0 when
    // the grade has no row or its upgrade_calory is 0.
    static float gaugePercent(std::uint64_t calories);

private:
    engine::ui::LoadingBar* loadingBar_ = nullptr;
    engine::ui::Text* gradeText_ = nullptr;
    engine::ui::Text* stageText_ = nullptr;
    std::function<void()> onTapSettingCB_;
    std::function<void()> onTapShareCB_;
};

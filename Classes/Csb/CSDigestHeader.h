#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Csb/CSDigestLayers.h"
#include "DataModel/Entity/GradeEntity.h"

namespace engine::ui {
class LoadingBar;
}

// The digestion screen's header with the calorie gauge of the player's grade.
class CSDigestHeader : public CSDigestCsb {
public:
    static CSDigestHeader* create();
    CSDigestHeader() : CSDigestCsb("csb/main_ui/pazzle_header.csb") {}
    bool init() override;

    virtual engine::ui::LoadingBar* getLoadingBar() const { return loadingBar_; }
    virtual void setLoadingBar(engine::ui::LoadingBar* bar) { loadingBar_ = bar; }

    // The gauge for these calories and its reaction; nothing at or beyond the last stage.
    void updateLoadingBar(std::uint64_t calories);
    // Percent of the grade's upgrade calories (0 when the grade has no row or its upgrade
    // calories are 0); negative while the grade is at or beyond the last stage.
    static float gaugePercent(std::uint64_t calories, int grade, const std::vector<GradeEntity>& grades,
                              int lastStageGrade);
    void initGaugeText() {}
    void playBarGet() { playAnimation("default_get", false, nullptr); }
    void playBarMaxIn(std::function<void()> onEnd) { playAnimation("max_in", false, std::move(onEnd)); }
    void playBarMax() { playAnimation("max_loop", true, nullptr); }

private:
    engine::ui::LoadingBar* loadingBar_ = nullptr;
    // read once per header: master rows do not change while a screen lives
    std::vector<GradeEntity> grades_;
    bool gradesRead_ = false;
};

/*
 * Turns a calorie total into a gauge percentage for the player's grade and plays the matching
 * animation. init shows the stored calories through the same path as later updates: read the grade
 * rows on first use, compute the percentage, set the bar, then react. The digest service hears of
 * a full gauge only after "max_in" has ended.
 */
#include "Csb/CSDigestHeader.h"

#include "Base/create_func.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "Manager/GameManager.h"
#include "Service/DigestService.h"
#include "engine/ui/LoadingBar.h"

CSDigestHeader* CSDigestHeader::create() {
    return create_func<CSDigestHeader>::create();
}

bool CSDigestHeader::init() {
    if (!CSDigestCsb::init()) return false;
    stopAllActions();
    loadingBar_ = dynamic_cast<engine::ui::LoadingBar*>(findNode({"Node", "progressbar"}));
    updateLoadingBar(gameManager_ ? gameManager_->getPlayerEntity().digest_calory : 0);
    return true;
}

// The grade is a position in the list, so the rows must be in grade order from 0. With 200 upgrade
// calories, 50 calories give 25 and 300 give 150, as nothing caps the result here.
float CSDigestHeader::gaugePercent(std::uint64_t calories, int grade, const std::vector<GradeEntity>& grades,
                                   int lastStageGrade) {
    if (grade >= lastStageGrade) return -1.f;
    if (grade < 0 || static_cast<std::size_t>(grade) >= grades.size()) return 0.f;
    const double upgrade = static_cast<double>(grades[static_cast<std::size_t>(grade)].upgrade_calory);
    if (upgrade <= 0.0) return 0.f;
    return static_cast<float>(static_cast<double>(calories) / upgrade * 100.0);
}

void CSDigestHeader::updateLoadingBar(std::uint64_t calories) {
    if (!gameManager_) return;
    if (!gradesRead_) {
        SqliteDAOTmpl<GradeEntity>::getInstance()->getAllEntityDataList(grades_);
        gradesRead_ = true;
    }
    const float percent = gaugePercent(calories, gameManager_->getPlayerEntity().grade, grades_,
                                       gameManager_->getSystemEntity().last_stage_grade);
    // A negative percentage leaves the bar as it was and starts no animation.
    if (percent < 0.f) return;
    if (loadingBar_) loadingBar_->setPercent(percent);
    if (percent >= 100.f) {
        playBarMaxIn([this] {
            playBarMax();
            if (DigestService* digest = gameManager_->getDigestSvc()) digest->setIsGaugeMax(true);
        });
    } else {
        playBarGet();
    }
}

/*
 * Loads the header scene, looks up its gauge and text nodes, fills the grade and stage texts from
 * the player's grade, and wires two buttons to callbacks the owner supplies. The texts are written
 * once in init, while the gauge reads the player's grade afresh on every update. Nodes missing
 * from the scene are skipped, so only a failed scene load makes init fail.
 */
#include "Csb/CSGivingFoodHeader.h"

#include <vector>

#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "DataModel/Entity/AllEntities.h"
#include "Manager/GameManager.h"
#include "Service/TutorialService.h"
#include "Service/WordService.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

CSGivingFoodHeader* CSGivingFoodHeader::create() {
    return create_func<CSGivingFoodHeader>::create();
}

CSGivingFoodHeader::CSGivingFoodHeader() {
    csbName_ = "csb/main_ui/main_header.csb";
}

bool CSGivingFoodHeader::init() {
    if (!BaseCsb::init() || !root_) return false;
    loadingBar_ = dynamic_cast<engine::ui::LoadingBar*>(CsbNodes::at(root_, {"bar_kcal_02"}));
    gradeText_ = dynamic_cast<engine::ui::Text*>(CsbNodes::at(root_, {"grade_text"}));
    stageText_ = dynamic_cast<engine::ui::Text*>(CsbNodes::at(root_, {"stage_text"}));

    // Without a game manager the grade falls back to 0, so the stage text is still looked up, but
    // the grade text is left as the scene has it.
    const int grade = gameManager_ ? gameManager_->getPlayerEntity().grade : 0;
    WordService* words = gameManager_ ? gameManager_->getWordSvc() : nullptr;
    if (gradeText_ && words) gradeText_->setString(words->getGradeWord(grade));
    StageNameEntity stage;
    SqliteDAOTmpl<StageNameEntity>::getInstance()->getEntityDataById(grade, stage);
    if (stageText_) stageText_->setString(stage.name);

    TutorialService* tutorial = gameManager_ ? gameManager_->getTutorialSvc() : nullptr;
    // A missing tutorial service counts as phase 2 not reached, so the button stays off in that
    // case too.
    if (!tutorial || !tutorial->isReachedPhase(2)) {
        if (auto* setting = dynamic_cast<engine::ui::Button*>(CsbNodes::at(root_, {"btn_setting"}))) {
            setting->setEnabled(false);
            setting->setBright(false);
        }
    }

    // The numbers 0 and 1 are the keys that tie each node to its handler and, for the share
    // button, to its push sound below; they must stay in step.
    addBtnDefaultInfo(0, root_, "//btn_setting");
    addBtnDefaultInfo(1, root_, "//btn_share");
    registerBtnFuncEnded(0, [this](engine::Ref*, engine::ui::Widget::TouchEventType) {
        // The handler runs a copy, so a callback that replaces onTapSettingCB_ does not destroy
        // the function being executed.
        if (const auto cb = onTapSettingCB_) cb();
    });
    registerBtnFuncEnded(1, [this](engine::Ref*, engine::ui::Widget::TouchEventType) {
        if (const auto cb = onTapShareCB_) cb();
    });
    if (ButtonVane* share = getButtonVane(1)) share->setPushSE("common_camera.mp3");
    return true;
}

void CSGivingFoodHeader::initGaugeText() {
    SystemWordEntity words;
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words);
    if (auto* text = dynamic_cast<engine::ui::Text*>(CsbNodes::at(root_, {"bar_text_01"})))
        text->setString(words.digest_calory_gauge_text);
}

float CSGivingFoodHeader::gaugePercent(std::uint64_t calories) {
    GameManager* gm = GameManager::getInstance();
    if (!gm) return 0.f;
    const int grade = gm->getPlayerEntity().grade;
    // Tested before the grade table is read, so the last stage shows a full gauge even if it has
    // no row.
    if (grade >= gm->getSystemEntity().last_stage_grade) return 100.f;
    std::vector<GradeEntity> grades;
    SqliteDAOTmpl<GradeEntity>::getInstance()->getAllEntityDataList(grades);
    // a grade without a row, or a row without a goal, shows an empty gauge
    if (grade < 0 || static_cast<std::size_t>(grade) >= grades.size()) return 0.f;
    // The grade is used as a position in the list, not matched against a column, so the rows must
    // come back in grade order starting at 0.
    const std::uint64_t goal = grades[static_cast<std::size_t>(grade)].upgrade_calory;
    if (goal == 0) return 0.f;
    // Division in double keeps the fraction that integers would drop: 100 calories of a goal of
    // 400 give 25, not 0. Nothing is capped here, so 500 of 400 gives 125.
    return static_cast<float>(static_cast<double>(calories) / static_cast<double>(goal) * 100.0);
}

void CSGivingFoodHeader::updateLoadingBar(std::uint64_t calories) {
    if (loadingBar_) loadingBar_->setPercent(gaugePercent(calories));
}

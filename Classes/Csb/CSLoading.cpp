#include "Csb/CSLoading.h"

#include "Base/create_func.h"
#include "Csb/CSCommonChara.h"
#include "Manager/GameManager.h"
#include "Service/CostumeService.h"
#include "engine/base/Log.h"

CSLoading* CSLoading::create() {
    return create_func<CSLoading>::create();
}

CSLoading::CSLoading() {
    csbName_ = "csb/main_ui/loading.csb";
}

bool CSLoading::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    engine::Node* holder = root_->getChildByName("sd_chara");
    if (holder == nullptr) return true;
    if (engine::Node* placeholder = holder->getChildByName("sd_chara_01")) placeholder->setVisible(false);

    // Before the game manager's first init there are no services yet; the costume service
    // keeps no state, so a stand-alone one answers the same.
    CostumeService* service = gameManager_ ? gameManager_->getCostumeSvc() : nullptr;
    const int costumeId = service ? service->getCostumeIdNotEvent() : CostumeService().getCostumeIdNotEvent();
    if (CSCommonChara* chara = CSCommonChara::create(costumeId)) {
        holder->addChild(chara);
        chara->playLoop();
    } else {
        engine::log("CSLoading: no character for costume %d", costumeId);
    }
    return true;
}

void CSLoading::playLoop() {
    playAnimation("loop", true, nullptr);
}

/*
 * Reuses the loading layer's scene file as a still background, hiding the parts that belong to
 * loading.
 */
#include "Csb/CSTermsScene.h"

#include "Base/create_func.h"
#include "Csb/CsbNodes.h"

CSTermsScene* CSTermsScene::create() {
    return create_func<CSTermsScene>::create();
}

CSTermsScene::CSTermsScene() {
    csbName_ = "csb/main_ui/loading.csb";
}

bool CSTermsScene::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    hideUI();
    return true;
}

void CSTermsScene::hideUI() {
    // CsbNodes::hide ignores missing nodes, so a scene file without these parts still loads.
    CsbNodes::hide(root_, {"sd_chara", "sd_chara_01"});
    CsbNodes::hide(root_, {"Text_loading"});
}

#pragma once

#include "Base/BaseCsb.h"

// The terms screen's background: the loading layer's scene file ("csb/main_ui/loading.csb")
// without its placeholder figure and loading text, and without animation. Main thread only.
class CSTermsScene : public BaseCsb {
public:
    // Null when the scene file cannot be loaded.
    static CSTermsScene* create();

    CSTermsScene();
    bool init() override;

    // Hides "sd_chara" > "sd_chara_01" and "Text_loading".
    void hideUI();
};

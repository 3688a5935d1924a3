#pragma once

#include "Base/BaseCsb.h"

// The loading layer of the start-up screen ("csb/main_ui/loading.csb"): the character in a
// costume the costume service picks, over the looping loading animation. Main thread only.
class CSLoading : public BaseCsb {
public:
    // Null when the scene file cannot be loaded.
    static CSLoading* create();

    CSLoading();
    // Hides the placeholder figure "sd_chara" > "sd_chara_01" and puts a CSCommonChara in the
    // costume of CostumeService::getCostumeIdNotEvent under "sd_chara", playing its own loop.
    bool init() override;

    // "loop", looped, at the next tick.
    void playLoop();
};

/*
 * Records each requested file and action in played_ and logs it, but plays nothing, so
 * playActionByName() always returns false.
 */
#include "engine/ui/EditorActionPlayer.h"

#include "engine/base/Log.h"

namespace engine::ui {

EditorActionPlayer* EditorActionPlayer::getInstance() {
    static EditorActionPlayer player;
    return &player;
}

bool EditorActionPlayer::playActionByName(const std::string& file, const std::string& action) {
    played_.emplace_back(file, action);
    log("editor action \"%s\" of \"%s\" not played (no such files in the package)", action.c_str(),
        file.c_str());
    return false;
}

}  // namespace engine::ui

#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine::ui {

// Player of the UI editor's separate animation files (the animated press look of buttons).
// Those files are not part of the package, so playing one only records the request.
class EditorActionPlayer {
public:
    static EditorActionPlayer* getInstance();

    // Records (file, action); returns false: nothing plays.
    bool playActionByName(const std::string& file, const std::string& action);
    const std::vector<std::pair<std::string, std::string>>& getPlayed() const { return played_; }
    void clear() { played_.clear(); }

private:
    EditorActionPlayer() = default;
    std::vector<std::pair<std::string, std::string>> played_;
};

}  // namespace engine::ui

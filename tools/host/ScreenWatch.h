#pragma once

#include <cstddef>
#include <string>
#include <vector>

class SceneVane;

namespace host {

// Notices screens (SceneVane) entering the stage through the screen base's enter hook,
// installed for the watch's lifetime (one watch at a time).
class ScreenWatch {
public:
    ScreenWatch();
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Class names of the screens that entered since the last poll, in the order they entered.
    std::vector<std::string> poll();
    // Class name of the screen that entered last; empty before the first.
    const std::string& current() const { return current_; }
    // Screens entered so far (polled or not): a change tells a new entry, even of the same class.
    std::size_t entries() const { return entries_; }

    static std::string nameOf(const SceneVane* screen);

private:
    std::vector<std::string> entered_;
    std::string current_;
    std::size_t entries_ = 0;
};

}  // namespace host

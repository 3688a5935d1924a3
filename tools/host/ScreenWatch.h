#pragma once

#include <string>
#include <vector>

class SceneVane;
namespace engine {
class Node;
}

namespace host {

// Notices screens (SceneVane) entering the stage: each poll walks the running scene (holder
// scenes and both sides of a transition included) and reports the screens that are on the
// stage now and were not at the previous poll.
class ScreenWatch {
public:
    // Class names of the screens that entered since the last poll, in scene-graph order.
    std::vector<std::string> poll(engine::Node* running);
    // Class name of the screen that entered last; empty before the first.
    const std::string& current() const { return current_; }

    static std::string nameOf(const SceneVane* screen);

private:
    std::vector<const SceneVane*> onStage_;
    std::string current_;
};

}  // namespace host

#include "ScreenWatch.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "Base/SceneVane.h"
#include "engine/scene/Node.h"
#include "engine/scene/TransitionScene.h"

namespace host {

namespace {

void collect(engine::Node* node, std::vector<const SceneVane*>& out) {
    if (!node || !node->isRunning()) return;
    if (auto* screen = dynamic_cast<SceneVane*>(node)) out.push_back(screen);
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(node)) {
        collect(transition->getOutScene(), out);
        collect(transition->getInScene(), out);
    }
    for (engine::Node* child : node->getChildren()) collect(child, out);
}

}  // namespace

std::string ScreenWatch::nameOf(const SceneVane* screen) {
    const char* mangled = typeid(*screen).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

std::vector<std::string> ScreenWatch::poll(engine::Node* running) {
    std::vector<const SceneVane*> now;
    collect(running, now);
    std::vector<std::string> entered;
    for (const SceneVane* screen : now) {
        if (std::find(onStage_.begin(), onStage_.end(), screen) != onStage_.end()) continue;
        current_ = nameOf(screen);
        entered.push_back(current_);
    }
    onStage_ = std::move(now);
    return entered;
}

}  // namespace host

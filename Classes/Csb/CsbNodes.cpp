/*
 * Walks down a node tree by child names, one level per name. setText and hide build on at, so a
 * broken chain is harmless to them: one logs and returns false, the other does nothing.
 */
#include "Csb/CsbNodes.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

namespace CsbNodes {

engine::Node* at(engine::Node* from, std::initializer_list<const char*> names) {
    engine::Node* node = from;
    for (const char* name : names) {
        // Checked before each step, so a null start is accepted; an empty chain returns the start
        // itself.
        if (node == nullptr) return nullptr;
        node = node->getChildByName(name);
    }
    return node;
}

bool setText(engine::Node* from, std::initializer_list<const char*> names, const std::string& text) {
    // A missing node and a node that is not a Text both end up null here and are logged alike.
    auto* label = dynamic_cast<engine::ui::Text*>(at(from, names));
    if (label == nullptr) {
        std::string chain;
        // Joins the names for the log: {"a", "b"} becomes "a > b".
        for (const char* name : names) chain += std::string(chain.empty() ? "" : " > ") + name;
        engine::log("CsbNodes: no label \"%s\"", chain.c_str());
        return false;
    }
    label->setString(text);
    return true;
}

void hide(engine::Node* from, std::initializer_list<const char*> names) {
    if (engine::Node* node = at(from, names)) node->setVisible(false);
}

}  // namespace CsbNodes

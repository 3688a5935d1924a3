#pragma once

#include <initializer_list>
#include <string>

namespace engine {
class Node;
}

// Look-ups by a chain of direct child names, as the scene-file widgets address their parts.
namespace CsbNodes {

// The node at the end of the chain below `from`; null when a link is missing.
engine::Node* at(engine::Node* from, std::initializer_list<const char*> names);

// Sets the text of the label at the chain; false (logged) when there is none there.
bool setText(engine::Node* from, std::initializer_list<const char*> names, const std::string& text);

// Hides the node at the chain when there is one.
void hide(engine::Node* from, std::initializer_list<const char*> names);

}  // namespace CsbNodes

#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
namespace ui {
class EditBox;
}
}  // namespace engine

namespace host {

// What a script line that names a node touches or checks.

// The first node named `name` in the running scene (a "//" search: any depth, pre-order,
// children in child order), or null without a running scene.
engine::Node* findTarget(const std::string& name);
// The node and every ancestor visible.
bool isShown(const engine::Node* node);
// The centre of the node's content box in design points.
engine::Vec2 centreOf(const engine::Node* node);
// The text a text node shows (text widgets and labels; a button's title; an edit box's
// text; a loading bar's percent with one decimal; a sprite's picture, by its texture cache
// key); false for a node that shows none.
bool textOf(const engine::Node* node, std::string& out);
// The shown edit box of the running scene that is being edited (its keyboard open), or null.
engine::ui::EditBox* editingBox();
// What a player can tap in the running scene, in the order of a "//" search: widgets that are
// shown, enabled and touch enabled, and enabled items of enabled menus, whose centre lies on
// the design area and inside every clipping parent. Empty without a running scene.
std::vector<engine::Node*> touchTargets();
// Touches reach listeners now: a running scene and event dispatch on (off during transitions).
bool touchesArrive();

}  // namespace host

/*
 * Answers a script's questions about the running scene: which node has a name, what text it shows,
 * where its centre lies and what could be tapped now. Scene queries ask the Director anew on each
 * call, so no node is remembered between them. The walks down the tree stop at a hidden node,
 * while isShown() climbs the other way, from one node to its root.
 */
#include "ScriptTarget.h"

#include <cstdio>

#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace host {

engine::Node* findTarget(const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // An empty name would leave a bare "//" as the search path, so it gives null before any
    // search.
    if (!scene || name.empty()) return nullptr;
    return scene->findChildByName("//" + name);
}

namespace {

// Depth first, the node before its children. A box still editing under a hidden parent is not
// found. Null is accepted, so editingBox() can pass on a missing scene.
engine::ui::EditBox* editingBelow(engine::Node* node) {
    if (!node || !node->isVisible()) return nullptr;
    if (auto* box = dynamic_cast<engine::ui::EditBox*>(node); box && box->isEditing()) return box;
    for (engine::Node* child : node->getChildren())
        if (engine::ui::EditBox* box = editingBelow(child)) return box;
    return nullptr;
}

}  // namespace

engine::ui::EditBox* editingBox() {
    return editingBelow(engine::Director::getInstance()->getRunningScene());
}

// A node's own flag says nothing of its parents, so the loop asks every ancestor. A null node runs
// no step and counts as shown.
bool isShown(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

// The first matching type decides. When the result is false, `out` keeps its old value.
bool textOf(const engine::Node* node, std::string& out) {
    if (auto* text = dynamic_cast<const engine::ui::Text*>(node)) {
        out = text->getString();
    } else if (auto* label = dynamic_cast<const engine::Label*>(node)) {
        out = label->getString();
    } else if (auto* button = dynamic_cast<const engine::ui::Button*>(node)) {
        out = button->getTitleText();
    } else if (auto* box = dynamic_cast<const engine::ui::EditBox*>(node)) {
        out = box->getText();
    } else if (auto* bar = dynamic_cast<const engine::ui::LoadingBar*>(node)) {
        char percent[32];
        // One decimal is always written: 33.333 gives "33.3" and 50 gives "50.0".
        std::snprintf(percent, sizeof percent, "%.1f", bar->getPercent());
        out = percent;
    } else if (auto* sprite = dynamic_cast<const engine::Sprite*>(node);
               sprite && sprite->getTexture() &&
               !engine::TextureCache::getInstance()->getKeyForTexture(sprite->getTexture()).empty()) {
        out = engine::TextureCache::getInstance()->getKeyForTexture(sprite->getTexture());
    } else {
        return false;
    }
    return true;
}

namespace {

bool onDesignArea(const engine::Vec2& p) {
    const engine::Size area = engine::Director::getInstance()->getWinSize();
    return p.x >= 0 && p.y >= 0 && p.x <= area.width && p.y <= area.height;
}

// Visibility is not asked here, because collectTargets() has already left hidden branches out. The
// clipping test applies to widgets alone, and a menu item counts only as the direct child of an
// enabled Menu.
bool tappable(const engine::Node* node) {
    if (auto* widget = dynamic_cast<const engine::ui::Widget*>(node)) {
        if (!widget->isEnabled() || !widget->isTouchEnabled()) return false;
        const engine::Vec2 c = centreOf(node);
        return onDesignArea(c) && widget->isClippingParentContainsPoint(c);
    }
    if (auto* item = dynamic_cast<const engine::MenuItem*>(node)) {
        auto* menu = dynamic_cast<const engine::Menu*>(item->getParent());
        return item->isEnabled() && menu && menu->isEnabled() && onDesignArea(centreOf(node));
    }
    return false;
}

// A hidden node hides its whole subtree, so the walk stops there.
void collectTargets(engine::Node* node, std::vector<engine::Node*>& out) {
    if (!node->isVisible()) return;
    // Adding the node before its children gives the pre-order that touchTargets() promises.
    if (tappable(node)) out.push_back(node);
    for (engine::Node* child : node->getChildren()) collectTargets(child, out);
}

}  // namespace

std::vector<engine::Node*> touchTargets() {
    std::vector<engine::Node*> out;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) collectTargets(scene, out);
    return out;
}

bool touchesArrive() {
    auto* director = engine::Director::getInstance();
    return director->getRunningScene() && director->getEventDispatcher()->isEnabled();
}

}  // namespace host

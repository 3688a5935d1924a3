#include "ScriptTarget.h"

#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"

namespace host {

engine::Node* findTarget(const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || name.empty()) return nullptr;
    return scene->findChildByName("//" + name);
}

namespace {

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

bool isShown(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

bool textOf(const engine::Node* node, std::string& out) {
    if (auto* text = dynamic_cast<const engine::ui::Text*>(node)) {
        out = text->getString();
    } else if (auto* label = dynamic_cast<const engine::Label*>(node)) {
        out = label->getString();
    } else if (auto* button = dynamic_cast<const engine::ui::Button*>(node)) {
        out = button->getTitleText();
    } else if (auto* box = dynamic_cast<const engine::ui::EditBox*>(node)) {
        out = box->getText();
    } else {
        return false;
    }
    return true;
}

bool touchesArrive() {
    auto* director = engine::Director::getInstance();
    return director->getRunningScene() && director->getEventDispatcher()->isEnabled();
}

}  // namespace host

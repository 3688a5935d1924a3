/*
 * Implements clickable items and the menu that turns touches into selection and activation. The
 * menu registers one touch listener and follows a single touch at a time: touchBegan picks an
 * item, touchMoved shifts the selection as the finger slides, and touchEnded deselects and
 * activates whatever is selected then. Items show their state by scaling and recolouring a label
 * or by switching between image nodes. touchId_ and selectedItem_ hold the running gesture and
 * must be reset together whenever it ends.
 */
#include "engine/render/Menu.h"

#include <new>

#include "engine/render/Label.h"
#include "engine/render/MenuItem.h"
#include "engine/render/MenuItemImage.h"
#include "engine/render/MenuItemLabel.h"
#include "engine/render/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/scene/Touch.h"

namespace engine {

// ---------------------------------------------------------------------------- MenuItem

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = create();
    if (item) item->setCallback(std::move(callback));
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    auto callback = callback_;  // the callback may replace itself or free the item
    // Holds a reference for the length of the call, so this remains valid even if the callback
    // removes the item from its parent.
    retain();
    callback(this);
    release();
}

Rect MenuItem::worldRect() const {
    const Size& s = getContentSize();
    return getNodeToWorldTransform().applyToRect(Rect(0.f, 0.f, s.width, s.height));
}

// ---------------------------------------------------------------------------- MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Label* label, Callback callback) {
    if (!label) return nullptr;
    auto* item = new (std::nothrow) MenuItemLabel();
    if (!item || !item->init()) {
        delete item;
        return nullptr;
    }
    // Item and label have different anchors: the item is placed by its centre, while the label
    // sits with its lower left corner on the item's origin and so covers the item's rectangle
    // exactly.
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->label_ = label;
    // Remembered as the colour to return to when the item is enabled again. A colour set on the
    // label afterwards is not picked up.
    item->normalColor_ = label->getColor();
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 0));
    item->addChild(label);
    item->fitLabel();
    item->setCallback(std::move(callback));
    item->autorelease();
    return item;
}

// The item's size is its touch area, so it has to follow each change of the text.
void MenuItemLabel::fitLabel() {
    setContentSize(label_->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    label_->setString(text);
    fitLabel();
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    // The scale is saved on the first selection alone. Saving it again while selected would store
    // the enlarged or reduced value, and unselected would restore the wrong one.
    if (!selected_) normalScale_ = getScaleX();
    MenuItem::selected();
    setScale(normalScale_ * kSelectedScale);
}

void MenuItemLabel::unselected() {
    // Without a preceding selection normalScale_ may not match the current scale, so nothing is
    // restored.
    if (!selected_) return;
    MenuItem::unselected();
    setScale(normalScale_);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Compares with the old state, so it has to run before the base class changes enabled_. A
    // repeated call leaves the label's colour alone.
    if (enabled_ != enabled) label_->setColor(enabled ? normalColor_ : Color3B(126, 126, 126));
    MenuItem::setEnabled(enabled);
}

// ---------------------------------------------------------------------------- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new (std::nothrow) MenuItemSprite();
    if (!item || !item->initWithNodes(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback) {
    // The normal node is required, the other two may be null. A failure here comes before any node
    // is added as a child.
    if (!normal || !init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    normal_ = normal;
    selectedImage_ = selected;
    disabled_ = disabled;
    // All given nodes become children on the same spot; visibility alone decides which one is
    // seen.
    for (Node* n : {normal, selected, disabled}) {
        if (!n) continue;
        n->setAnchorPoint(Vec2(0, 0));
        n->setPosition(Vec2(0, 0));
        addChild(n);
    }
    // The normal node sets the touch area for every state, whatever the size of the other images.
    setContentSize(normal->getContentSize());
    setCallback(std::move(callback));
    showState();
    return true;
}

// A disabled item without a disabled image shows the normal one, even while it is selected. The
// selected image needs an enabled item and a non-null node.
Node* MenuItemSprite::getShownImage() const {
    if (!enabled_ && disabled_) return disabled_;
    if (enabled_ && selected_ && selectedImage_) return selectedImage_;
    return normal_;
}

void MenuItemSprite::showState() {
    Node* shown = getShownImage();
    // Nodes are compared by pointer, so one that is not the shown image is hidden, and null
    // entries are skipped.
    for (Node* n : {normal_, selectedImage_, disabled_})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    // The base call changes the state that showState reads, so it comes first here and in the two
    // methods below.
    MenuItem::selected();
    showState();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showState();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showState();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    // An empty name yields null without trying to load. For the selected and disabled pictures a
    // failed load is treated alike: the item is made without them.
    auto picture = [](const std::string& file) -> Node* {
        return file.empty() ? nullptr : Sprite::create(file);
    };
    Node* n = picture(normal);
    if (!n) return nullptr;
    auto* item = new (std::nothrow) MenuItemImage();
    if (!item || !item->initWithNodes(n, picture(selected), picture(disabled), std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

// ---------------------------------------------------------------------------- Menu

Menu::Menu() = default;

Menu::~Menu() {
    if (listener_) {
        // The listener's handlers hold a raw pointer to this menu, so it must leave the dispatcher
        // before the menu is gone. The release pairs with the retain in init.
        getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    if (!menu) return nullptr;
    // Null entries are skipped. Later items end up in front when they overlap, given itemAt's
    // reverse search.
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Node::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));  // anchor (0, 0): children about the centre
    listener_ = EventListenerTouchOneByOne::create();
    // Keeps the listener alive for as long as the menu points to it, since the destructor still
    // needs it.
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // selectedItem_ is not retained, so it is cleared before the child can be freed; the touch
    // goes on with nothing selected.
    if (child && child == selectedItem_) selectedItem_ = nullptr;
    Node::removeChild(child, cleanup);
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> out;
    for (Node* n : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(n)) out.push_back(item);
    return out;
}

MenuItem* Menu::itemAt(const Vec2& p) const {
    const std::vector<MenuItem*> all = items();
    // front-most first: the reverse of child order
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        MenuItem* item = *it;
        // Hidden and disabled items do not block: the search goes on to an item lying beneath
        // them.
        if (!item->isVisible() || !item->isEnabled()) continue;
        if (item->worldRect().containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // A touchId_ of 0 or more means a gesture is running, so a second finger is refused until the
    // first ends, is cancelled, or the menu exits.
    if (!enabled_ || touchId_ >= 0 || !isRunning()) return false;
    // An invisible ancestor hides the menu as well, though the menu's own flag may still say
    // visible.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    // Returning false when no item is hit leaves the touch unclaimed, so other listeners can have
    // it.
    if (!item) return false;
    touchId_ = touch->getId();
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (touch->getId() != touchId_) return;
    MenuItem* now = itemAt(touch->getLocation());
    // Staying on the same item, or staying off all items, changes nothing. Otherwise the old item
    // is deselected before the new one is selected, so two are not selected at once.
    if (now == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = now;
    if (now) now->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // The gesture state is cleared before the callback runs, since the callback may start a new
    // one, remove items or take down the menu. After activate just the retained local item is
    // touched, not the menu's fields.
    touchId_ = -1;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    item->retain();
    item->unselected();
    item->activate();
    item->release();
}

void Menu::touchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    // Deselects without activating, unlike touchEnded.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::onExit() {
    // A menu leaving the stage in mid-touch may not see the end of it; a leftover touchId_ would
    // make touchBegan refuse every later touch.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    touchId_ = -1;
    Node::onExit();
}

void Menu::alignItemsVertically(float padding) {
    const std::vector<MenuItem*> all = items();
    // Starting at -padding cancels the one gap too many that the loop adds. Heights 40 and 60 with
    // padding 10 give 110, so y starts at 55 and the centres land at 35 and -25, with the first
    // item on top. The positions are centres, which suits items with a middle anchor.
    float height = -padding;
    for (MenuItem* item : all) height += item->getContentSize().height * item->getScaleY() + padding;
    float y = height / 2.f;
    for (MenuItem* item : all) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Vec2(0.f, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    const std::vector<MenuItem*> all = items();
    // Same scheme from left to right: widths 100 and 50 with padding 20 give 170, so x starts at
    // -85 and the centres land at -35 and 60.
    float width = -padding;
    for (MenuItem* item : all) width += item->getContentSize().width * item->getScaleX() + padding;
    float x = -width / 2.f;
    for (MenuItem* item : all) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Vec2(x + w / 2.f, 0.f));
        x += w + padding;
    }
}

}  // namespace engine

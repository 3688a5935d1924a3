/*
 * Stacks widgets in a row or column inside the scroll view's inner container and reports which
 * item was touched. items_ keeps the order and one reference per item, while a widget's parent
 * tells whether it still belongs; prune() brings the two into line, and the lookups call it first.
 * Adding, removing, resizing or a new margin leads to doLayout(), which sizes the inner container
 * and places the items.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace engine::ui {

ListView::~ListView() {
    for (Widget* w : items_) w->release();
}

// The list's own reference keeps w alive for the getParent() test even after the container has
// dropped it, and is given back as the entry goes. Since the getters call this, reading the list
// can shrink items_ and shift indices.
void ListView::prune() const {
    // An item that left the container by itself is no item any more.
    auto it = std::remove_if(items_.begin(), items_.end(), [this](Widget* w) {
        if (w->getParent() == inner_) return false;
        w->release();
        return true;
    });
    items_.erase(it, items_.end());
}

void ListView::adopt(Node* child) {
    // A child that is not a Widget, or that did not land in the inner container, gets no index and
    // no reference from the list.
    if (auto* w = dynamic_cast<Widget*>(child); w && w->getParent() == inner_) {
        w->retain();
        items_.push_back(w);
    }
    doLayout();
}

void ListView::addChild(Node* child) {
    ScrollView::addChild(child);
    adopt(child);
}
void ListView::addChild(Node* child, int localZOrder) {
    ScrollView::addChild(child, localZOrder);
    adopt(child);
}
void ListView::addChild(Node* child, int localZOrder, int tag) {
    ScrollView::addChild(child, localZOrder, tag);
    adopt(child);
}
void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    ScrollView::addChild(child, localZOrder, name);
    adopt(child);
}

void ListView::removeChild(Node* child, bool cleanup) {
    ScrollView::removeChild(child, cleanup);
    // The entry is not erased here: doLayout() prunes first, sees that the parent has changed and
    // drops it.
    doLayout();
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    selected_ = -1;
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    doLayout();
}

void ListView::pushBackCustomItem(Widget* item) {
    if (item) addChild(item);
}

void ListView::insertCustomItem(Widget* item, std::size_t index) {
    if (!item) return;
    prune();
    // Goes straight to ScrollView::addChild(), because the list's own addChild() would append the
    // item through adopt() before it could be put at index. An index past the end is cut to the
    // size and appends.
    ScrollView::addChild(item);
    if (item->getParent() != inner_) return;
    item->retain();
    items_.insert(items_.begin() + static_cast<long>(std::min(index, items_.size())), item);
    doLayout();
}

void ListView::removeItem(std::size_t index) {
    prune();
    if (index < items_.size()) removeChild(items_[index], true);
}

void ListView::removeLastItem() {
    prune();
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    removeAllChildrenWithCleanup(true);
}

const std::vector<Widget*>& ListView::getItems() const {
    prune();
    return items_;
}

Widget* ListView::getItem(std::size_t index) const {
    prune();
    return index < items_.size() ? items_[index] : nullptr;
}

// Returns the number of items when item is not in the list, so compare the result with the size
// before using it.
std::size_t ListView::getIndex(const Widget* item) const {
    prune();
    auto it = std::find(items_.begin(), items_.end(), item);
    return static_cast<std::size_t>(it - items_.begin());
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    doLayout();
}

void ListView::doLayout() {
    if (!inner_) return;
    prune();
    const Size& view = getContentSize();
    bool vertical = direction_ != Direction::Horizontal;
    float total = 0.f;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Size& s = items_[i]->getContentSize();
        total += (vertical ? s.height : s.width) + (i > 0 ? margin_ : 0.f);
    }
    Size in = vertical ? Size(view.width, std::max(total, view.height))
                       : Size(std::max(total, view.width), view.height);
    setInnerContainerSize(in);
    // A column runs downwards from the top edge. With unscaled items 30 and 40 high, a margin of
    // 10 and a view 100 high, total is 80, the inner container stays 100 high, and the items' top
    // edges land at 100 and 60.
    float cursor = vertical ? in.height : 0.f;
    for (Widget* w : items_) {
        const Size& s = w->getContentSize();
        const Vec2& a = w->getAnchorPoint();
        const Vec2 sc(w->getScaleX(), w->getScaleY());
        if (vertical) {
            w->setPosition(Vec2(a.x * s.width * sc.x, cursor - (1.f - a.y) * s.height * sc.y));
            cursor -= s.height + margin_;
        } else {
            w->setPosition(Vec2(cursor + a.x * s.width * sc.x, a.y * s.height * sc.y));
            cursor += s.width + margin_;
        }
    }
}

std::size_t ListView::itemIndexOf(Widget* sender) const {
    prune();
    // The touch may come from a widget deep inside an item, so the climb goes on until an ancestor
    // is an item. Reaching the list itself means there is none, and the item count is returned.
    for (Node* n = sender; n != nullptr && n != this; n = n->getParent()) {
        auto it = std::find(items_.begin(), items_.end(), n);
        if (it != items_.end()) return static_cast<std::size_t>(it - items_.begin());
    }
    return items_.size();
}

void ListView::fireList(EventType type) {
    if (!listCallback_) return;
    // Calls a copy, since the handler may replace listCallback_ while it runs. The extra reference
    // keeps the list alive if the handler removes it.
    auto cb = listCallback_;
    retain();
    cb(this, type);
    release();
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // Read before the base class handles the event and may change dragging_, so that a release
    // that ends a drag does not count as a selection.
    bool wasDragging = dragging_;
    ScrollView::interceptTouchEvent(type, sender, touch);
    std::size_t index = itemIndexOf(sender);
    if (index >= items_.size()) return;
    if (type == TouchEventType::Began) {
        selected_ = static_cast<long>(index);
        fireList(EventType::OnSelectedItemStart);
    } else if (type == TouchEventType::Ended && !wasDragging) {
        selected_ = static_cast<long>(index);
        fireList(EventType::OnSelectedItemEnd);
    }
}

}  // namespace engine::ui

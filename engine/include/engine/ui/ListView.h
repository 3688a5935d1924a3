#pragma once

#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

// A scroll view whose children are items laid out in a column (vertical, top first) or a row
// (horizontal, left first), `itemsMargin` points apart. Tapping an item (a touch that began on
// it or inside it and was not a drag) reports selected-item start and end.
class ListView : public ScrollView {
public:
    enum class EventType { OnSelectedItemStart = 0, OnSelectedItemEnd = 1 };
    using ListViewCallback = std::function<void(Ref* sender, EventType type)>;

    ENGINE_CREATE_FUNC(ListView)
    ~ListView() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, std::size_t index);
    void removeItem(std::size_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(std::size_t index) const;
    const std::vector<Widget*>& getItems() const;
    std::size_t getIndex(const Widget* item) const;  // items_.size() when absent

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    // Lays the items out again (after an item changed its size).
    void doLayout();
    // Item index of the last selection, or -1.
    long getCurSelectedIndex() const { return selected_; }
    void addEventListener(ListViewCallback callback) { listCallback_ = std::move(callback); }
    using ScrollView::addEventListener;

    // Widget children added directly become items too.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setContentSize(const Size& size) override;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

private:
    void adopt(Node* child);
    void prune() const;
    void fireList(EventType type);
    std::size_t itemIndexOf(Widget* sender) const;

    mutable std::vector<Widget*> items_;  // in order, retained
    float margin_ = 0.f;
    long selected_ = -1;
    ListViewCallback listCallback_;
};

}  // namespace engine::ui

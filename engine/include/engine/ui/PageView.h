#pragma once

#include <functional>

#include "engine/ui/ListView.h"

namespace engine::ui {

// A list of pages, each the size of the view, side by side. A drag ends on the page next to
// the current one in the drag's direction when it went over a quarter of the view (or else
// back on the current one); moves are immediate.
class PageView : public ListView {
public:
    enum class EventType { Turning = 0 };
    using PageViewCallback = std::function<void(Ref* sender, EventType type)>;

    ENGINE_CREATE_FUNC(PageView)
    bool init() override;

    void addPage(Widget* page);
    void insertPage(Widget* page, std::size_t index);
    void removePage(Widget* page);
    void removePageAtIndex(std::size_t index);
    void removeAllPages() { removeAllItems(); }
    std::size_t getPageCount() const { return getItems().size(); }
    // Clamped to the pages; moves at once and reports turning when the index changes.
    void scrollToPage(std::size_t index);
    void setCurrentPageIndex(std::size_t index) { scrollToPage(index); }
    std::size_t getCurrentPageIndex() const { return current_; }
    void addEventListener(PageViewCallback callback) { pageCallback_ = std::move(callback); }
    void setContentSize(const Size& size) override;

private:
    void onDragEnded() override;
    void sizePages();

    std::size_t current_ = 0;
    PageViewCallback pageCallback_;
};

}  // namespace engine::ui

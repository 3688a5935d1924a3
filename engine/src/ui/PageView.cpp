/*
 * Turns a horizontal list into pages as large as the view. Adding a page or resizing the view runs
 * sizePages(), while removals and finished drags go through scrollToPage(), which moves the inner
 * container, updates current_ and reports a change of page.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

bool PageView::init() {
    if (!ListView::init()) return false;
    setDirection(Direction::Horizontal);
    return true;
}

void PageView::sizePages() {
    for (Widget* w : getItems())
        if (w->getContentSize() != getContentSize()) w->setContentSize(getContentSize());
    doLayout();
}

void PageView::setContentSize(const Size& size) {
    ListView::setContentSize(size);
    // Pages take the new size before the scroll, because the scroll offset is a multiple of the
    // new width.
    sizePages();
    scrollToPage(current_);
}

void PageView::addPage(Widget* page) {
    if (!page) return;
    pushBackCustomItem(page);
    sizePages();
}

void PageView::insertPage(Widget* page, std::size_t index) {
    if (!page) return;
    insertCustomItem(page, index);
    sizePages();
}

void PageView::removePage(Widget* page) {
    if (!page) return;
    removeChild(page, true);
    scrollToPage(current_);
}

void PageView::removePageAtIndex(std::size_t index) {
    removeItem(index);
    scrollToPage(current_);
}

void PageView::scrollToPage(std::size_t index) {
    std::size_t count = getPageCount();
    // The zero test keeps count - 1 from wrapping. If page 2 of three is current and gets removed,
    // index 2 is cut to 1 and the callback fires; an unchanged index just realigns the container.
    std::size_t target = count == 0 ? 0 : std::min(index, count - 1);
    setInnerContainerPosition(Vec2(-getContentSize().width * static_cast<float>(target), 0.f));
    if (target == current_) return;
    current_ = target;
    if (pageCallback_) {
        auto cb = pageCallback_;
        retain();
        cb(this, EventType::Turning);
        release();
    }
}

void PageView::onDragEnded() {
    float width = getContentSize().width;
    if (width <= 0.f) return;
    float shown = -getInnerContainerPosition().x / width;  // pages from the first, fractional
    // With a width of 400, page 1 current and the container at x = -520, shown is 1.3 and offset
    // 0.3, past the quarter page needed to turn.
    float offset = shown - static_cast<float>(current_);
    std::size_t target = current_;
    if (offset > 0.25f)
        target = current_ + 1;
    else if (offset < -0.25f && current_ > 0)
        target = current_ - 1;
    // a fling across several pages still turns one page at a time
    setInnerContainerPosition(
        Vec2(-width * static_cast<float>(std::min(target, getPageCount() ? getPageCount() - 1 : 0)), 0.f));
    scrollToPage(target);
}

}  // namespace engine::ui

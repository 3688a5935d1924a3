/*
 * Drives widgets with simulated touches and fixed ticks, then checks the events they report, the
 * positions they reach and the pixels they draw. A typical test hangs a widget under the running
 * scene and records its callbacks into a vector, so that one comparison covers both which events
 * came and their order. The listeners keep pointers or references to those vectors, so no touch
 * may be sent once a vector is gone. The List tests share one list of ten buttons, built in SetUp.
 * The last test compares the count of live engine objects before and after a whole tree is built
 * and dropped.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/EditBoxDelegate.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WebView.h"

namespace {

using engine::Size;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;
using Kind = Widget::TouchEventType;

// The listener keeps the bare pointer, so the vector must outlive the last touch sent to this
// widget, or a later call must put another listener in its place first.
std::vector<Kind>* recordInto(Widget* w, std::vector<Kind>* out) {
    w->addTouchEventListener([out](engine::Ref*, Kind k) { out->push_back(k); });
    return out;
}

class Widgets : public UiTest {
protected:
    // A 200 x 100 button centred at (320, 500).
    Button* addButton(engine::Node* parent, const Vec2& at = Vec2(320, 500)) {
        // The size is set by hand, so the touch area does not depend on the picture. At the
        // default place it spans x 220..420 and y 450..550.
        Button* b = Button::create("btn.png");
        b->setContentSize(Size(200, 100));
        b->setPosition(at);
        parent->addChild(b);
        return b;
    }
};

TEST_F(Widgets, ButtonEndsInsideAndCancelsOutside) {
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // began, moved..., ended
        std::vector<Kind> expected;
    };
    // The button spans x 220..420 and y 450..550: (350, 520) and (330, 505) are inside, (320, 700)
    // and (600, 100) outside. Where the finger is at the release decides between Ended and
    // Canceled, and a touch that begins outside never reaches the button, even if it is released
    // on it.
    const Case cases[] = {
        {"tap inside", {{320, 500}, {320, 500}}, {Kind::Began, Kind::Ended}},
        {"wobble inside", {{320, 500}, {350, 520}, {340, 510}}, {Kind::Began, Kind::Moved, Kind::Ended}},
        {"leave and release outside",
         {{320, 500}, {320, 700}, {320, 700}},
         {Kind::Began, Kind::Moved, Kind::Canceled}},
        {"leave and come back",
         {{320, 500}, {320, 700}, {330, 505}, {330, 505}},
         {Kind::Began, Kind::Moved, Kind::Moved, Kind::Ended}},
        {"release outside without a move", {{320, 500}, {600, 100}}, {Kind::Began, Kind::Canceled}},
        {"begin outside", {{10, 10}, {320, 500}}, {}},
    };
    Button* b = addButton(scene_);
    for (const Case& c : cases) {
        std::vector<Kind> seen;
        // This replaces the listener of the round before, whose vector has already been destroyed.
        recordInto(b, &seen);
        touchBegan(c.path.front());
        // The first and last points are the began and ended touches, so only those between are
        // moves. A path of two points sends no move, which leaves the end point alone to decide
        // the outcome.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) touchMoved(c.path[i]);
        touchEnded(c.path.back());
        EXPECT_EQ(seen, c.expected) << c.what;
        EXPECT_FALSE(b->isHighlighted()) << c.what;
    }
    std::vector<Kind> seen;
    recordInto(b, &seen);
    touchBegan(Vec2(320, 500));
    EXPECT_TRUE(b->isHighlighted());
    // The point is still inside the button, yet the result is Canceled: a cancelled touch does not
    // count as a release, wherever it happens.
    view_->handleTouchCancelled(1, screen(Vec2(320, 500)));
    EXPECT_EQ(seen, (std::vector<Kind>{Kind::Began, Kind::Canceled}));
}

TEST_F(Widgets, OnlyVisibleEnabledTouchableButtonsGetTouchesAndOneListenerAtATime) {
    auto* holder = engine::Node::create();
    scene_->addChild(holder);
    Button* b = addButton(holder);
    std::vector<Kind> old, fresh;
    recordInto(b, &old);
    recordInto(b, &fresh);  // replaces the first
    struct Case {
        const char* what;
        // A plain function pointer cannot carry captures, so the button and its holder are passed
        // in and each case uses the one it needs.
        void (*set)(Button*, engine::Node*, bool);
    };
    const Case cases[] = {
        {"enabled", [](Button* w, engine::Node*, bool on) { w->setEnabled(on); }},
        {"touch enabled", [](Button* w, engine::Node*, bool on) { w->setTouchEnabled(on); }},
        {"visible", [](Button* w, engine::Node*, bool on) { w->setVisible(on); }},
        {"parent visible", [](Button*, engine::Node* p, bool on) { p->setVisible(on); }},
    };
    for (const Case& c : cases) {
        fresh.clear();
        c.set(b, holder, false);
        tap(Vec2(320, 500));
        EXPECT_TRUE(fresh.empty()) << c.what;
        // Switched back on before the next case, so each switch is tested alone. The tap that
        // follows proves the button still works: two events, Began and Ended.
        c.set(b, holder, true);
        tap(Vec2(320, 500));
        EXPECT_EQ(fresh.size(), 2u) << c.what;
    }
    EXPECT_TRUE(old.empty());
    // Not bright changes the look only.
    b->setBright(false);
    EXPECT_EQ(b->getDisplayedFile(), "btn.png");  // no disabled picture: the normal one
    fresh.clear();
    tap(Vec2(320, 500));
    EXPECT_EQ(fresh.size(), 2u);
}

TEST_F(Widgets, FrontMostButtonTakesTheTouchAndSwallowsIt) {
    Button* back = addButton(scene_);
    // Added later, so it lies in front. It spans x 230..430, and the tap at x 320 is inside both
    // buttons.
    Button* front = addButton(scene_, Vec2(330, 500));
    std::vector<Kind> b, f;
    recordInto(back, &b);
    recordInto(front, &f);
    tap(Vec2(320, 500));
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(f.size(), 2u);
    // Without swallowing, the same touch goes on to the button behind, which then gets its own
    // Began and Ended.
    front->setSwallowTouches(false);
    tap(Vec2(320, 500));
    EXPECT_EQ(b.size(), 2u);
    // A swallowing touch shield in front blocks both.
    auto* shield = engine::ui::Layout::create();
    shield->setContentSize(Size(640, 1136));
    shield->setTouchEnabled(true);
    scene_->addChild(shield);
    b.clear();
    f.clear();
    tap(Vec2(320, 500));
    EXPECT_TRUE(b.empty() && f.empty());
}

// A 400 x 300 view at (100, 100) over ten items of 400 x 80, each filled by one button. With nine
// margins of 10 the content is 890 tall, so 590 points are hidden and the inner container's y runs
// from -590 (top shown) to 0 (bottom shown).
class List : public Widgets {
protected:
    void SetUp() override {
        // Must come first: it creates the scene that the list is added to.
        Widgets::SetUp();
        list_ = engine::ui::ListView::create();
        list_->setContentSize(Size(400, 300));
        list_->setPosition(Vec2(100, 100));
        list_->setItemsMargin(10);
        scene_->addChild(list_);
        for (int i = 0; i < 10; ++i) {
            auto* item = engine::ui::Layout::create();
            item->setContentSize(Size(400, 80));
            Button* b = Button::create();
            b->setContentSize(Size(400, 80));
            b->setPosition(Vec2(200, 40));
            b->setName("btn_" + std::to_string(i));
            // The array is a member of fixed size, so this address stays good for the whole test.
            recordInto(b, &kinds_[i]);
            item->addChild(b);
            list_->pushBackCustomItem(item);
        }
        list_->addEventListener([this](engine::Ref*, engine::ui::ListView::EventType t) {
            // Other list events are ignored. The index is read during the callback, so each entry
            // is the selection at that moment.
            if (t == engine::ui::ListView::EventType::OnSelectedItemEnd)
                selected_.push_back(list_->getCurSelectedIndex());
        });
    }
    engine::ui::ListView* list_ = nullptr;
    std::vector<Kind> kinds_[10];
    std::vector<long> selected_;
};

TEST_F(List, LaysItemsOutTopFirstWithTheMargin) {
    ASSERT_EQ(list_->getItems().size(), 10u);
    EXPECT_EQ(list_->getInnerContainerSize(), Size(400, 10 * 80 + 9 * 10));
    EXPECT_FLOAT_EQ(list_->getInnerContainerPosition().y, 300.f - 890.f);  // top shown
    // First item's top edge at the view's top: screen y 100 + 300.
    Vec2 top = list_->getItem(0)->convertToWorldSpace(Vec2(0, 80));
    EXPECT_TRUE(top.equals(Vec2(100, 400))) << top.x << "," << top.y;
    // One item and one margin below the first: 400 - 80 - 10 = 310.
    Vec2 second = list_->getItem(1)->convertToWorldSpace(Vec2(0, 80));
    EXPECT_TRUE(second.equals(Vec2(100, 310)));
}

TEST_F(List, TapHitsTheItemButtonAndADragScrollsInstead) {
    // Tap on the first item (top 80 points of the view).
    tap(Vec2(300, 360));
    EXPECT_EQ(kinds_[0], (std::vector<Kind>{Kind::Began, Kind::Ended}));
    EXPECT_EQ(selected_, std::vector<long>{0});
    // A short wobble is still a tap.
    kinds_[0].clear();
    // The finger moves by (3, 5), less than 6 points in all, which is too little to start a drag.
    touchBegan(Vec2(300, 360));
    touchMoved(Vec2(303, 365));
    touchEnded(Vec2(303, 365));
    EXPECT_EQ(kinds_[0].back(), Kind::Ended);

    // Drag up 30 points starting on the first item and let go still over it, inside the view:
    // the items move and the button is canceled.
    kinds_[0].clear();
    float y0 = list_->getInnerContainerPosition().y;
    touchBegan(Vec2(300, 360));
    touchMoved(Vec2(300, 375));
    touchMoved(Vec2(300, 390));
    touchEnded(Vec2(300, 390));
    // Both moves of 15 count in full, so the distance needed to recognise a drag is not lost from
    // the scroll.
    EXPECT_NEAR(list_->getInnerContainerPosition().y - y0, 30.f, 1e-3f);
    ASSERT_FALSE(kinds_[0].empty());
    EXPECT_EQ(kinds_[0].front(), Kind::Began);
    EXPECT_EQ(kinds_[0].back(), Kind::Canceled);
    EXPECT_EQ(std::count(kinds_[0].begin(), kinds_[0].end(), Kind::Ended), 0);
    // The two entries come from the tap and the wobble above.
    EXPECT_EQ(selected_.size(), 2u);  // no selection from the drag

    // The second item moved up with it (world y 260..340 now).
    tap(Vec2(300, 300));
    EXPECT_EQ(kinds_[1].back(), Kind::Ended);
    EXPECT_EQ(selected_.back(), 1);

    // Dragging far stops at the ends; items outside the view take no taps.
    touchBegan(Vec2(300, 150));
    // The finger travels 950 points, but the container is at -590 + 30 = -560 and stops at 0.
    touchMoved(Vec2(300, 1100));
    touchEnded(Vec2(300, 1100));
    EXPECT_FLOAT_EQ(list_->getInnerContainerPosition().y, 0.f);
    for (auto& k : kinds_) k.clear();
    // The view ends at y 400. With the bottom shown, item 6 spans y 370..450, so only the view's
    // clip keeps this tap from its button.
    tap(Vec2(300, 420));  // above the view: the clipped first item is not hit
    for (auto& k : kinds_) EXPECT_TRUE(k.empty());
}

// A touch whose target is removed between began and ended must not leave the list believing that a
// finger is still down, or the next drag with the same id would go wrong.
TEST_F(List, AnItemRemovedUnderTheFingerEndsTheTrackingForItsTouch) {
    struct Case {
        const char* how;
        std::function<void()> remove;
    };
    const Case cases[] = {
        {"removeItem", [this] { list_->removeItem(0); }},
        {"removeFromParent", [this] { list_->getItem(0)->removeFromParent(); }},
        {"removeAllItems", [this] { list_->removeAllItems(); }},
    };
    // Puts item 0 at y 320..400, under the touches at y 360 below.
    list_->jumpToTop();
    for (const auto& c : cases) {    // each removes the top item (the last all of them)
        touchBegan(Vec2(300, 360));  // on item 0
        c.remove();
        touchEnded(Vec2(300, 360));  // the item's listener is gone: nobody hears this
        EXPECT_FALSE(list_->isDragging()) << c.how;
        // the same finger id again: a drag on the view scrolls it
        if (list_->getItems().empty()) continue;
        // After one removal the content is 800 tall, after two 710, so there is still ample room
        // in the 300-point view to scroll by 60.
        float y0 = list_->getInnerContainerPosition().y;
        touchBegan(Vec2(300, 200));
        touchMoved(Vec2(300, 230));
        touchMoved(Vec2(300, 260));
        touchEnded(Vec2(300, 260));
        EXPECT_NEAR(list_->getInnerContainerPosition().y - y0, 60.f, 1e-3f) << c.how;
        // Brings the next item 0 back under the finger for the following case.
        list_->jumpToTop();
    }
}

TEST_F(Widgets, PageViewTurnsOnePageForADragOverAQuarter) {
    auto* pages = engine::ui::PageView::create();
    pages->setContentSize(Size(300, 200));
    pages->setPosition(Vec2(100, 100));
    scene_->addChild(pages);
    for (int i = 0; i < 3; ++i) pages->addPage(engine::ui::Layout::create());
    int turns = 0;
    pages->addEventListener([&](engine::Ref*, engine::ui::PageView::EventType) { ++turns; });
    // The pages were added without a size; the page view gives them its own.
    EXPECT_EQ(pages->getItems()[1]->getContentSize(), Size(300, 200));
    struct Case {
        float dx;
        std::size_t page;
        int turns;
    };
    // A quarter of the 300-point width is 75: a drag of -120 turns the page, while -50 falls back.
    // A drag of -290 still turns only one page, and on the last page it turns none, so the count
    // stays at 2. The cases run in order, each starting from the page the one before left.
    for (Case c : {Case{-120, 1, 1}, Case{-50, 1, 1}, Case{-290, 2, 2}, Case{-290, 2, 2}, Case{100, 1, 3}}) {
        touchBegan(Vec2(250, 200));
        touchMoved(Vec2(250 + c.dx / 2, 200));
        touchMoved(Vec2(250 + c.dx, 200));
        touchEnded(Vec2(250 + c.dx, 200));
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page) << c.dx;
        // No tick runs between the release and this check, so the page has to be in place at once.
        EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300.f * c.page) << c.dx;
        EXPECT_EQ(turns, c.turns) << c.dx;
    }
    // An index past the end is limited to the last page, 2.
    pages->scrollToPage(9);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2u);
    // The page being shown is removed, so the current index falls back to the new last one.
    pages->removePageAtIndex(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1u);
}

TEST_F(List, ScrollsByCodeOverTimeUntilADrag) {
    const float top = 300.f - 890.f;
    // 15 ticks are 0.25 s, half of the 0.5 s, so a steady scroll from -590 has reached -295. After
    // 20 more, 0.58 s have passed and it must have stopped exactly at 0.
    list_->scrollToBottom(0.5f, false);
    ticks(15);
    EXPECT_NEAR(list_->getInnerContainerPosition().y, top / 2, 0.5f);
    ticks(20);
    EXPECT_FLOAT_EQ(list_->getInnerContainerPosition().y, 0.f);
    EXPECT_FALSE(list_->isAutoScrolling());
    // A duration of zero takes effect at once, so the position is checked without a tick.
    list_->scrollToPercentVertical(50.f, 0.f, false);
    EXPECT_FLOAT_EQ(list_->getInnerContainerPosition().y, top / 2);
    list_->scrollToTop(1.f, true);
    ticks(5);
    touchBegan(Vec2(300, 200));
    touchMoved(Vec2(300, 230));  // a drag takes over
    float y = list_->getInnerContainerPosition().y;
    // A full second of ticks with the finger held still. If the scroll to the top were still
    // running, it would have carried the container away from y by now.
    ticks(60);
    touchEnded(Vec2(300, 230));
    EXPECT_FLOAT_EQ(list_->getInnerContainerPosition().y, y);
}

TEST_F(Widgets, PercentsAreClamped) {
    auto* bar = engine::ui::LoadingBar::create();
    struct BarCase {
        float in, out;
    };
    // Comparisons with NaN are false, so a simple range check can let it through; here it has to
    // become 0. A NaN that got through would fail the check below, since it equals nothing.
    for (BarCase c : {BarCase{-5.f, 0.f}, BarCase{150.f, 100.f}, BarCase{42.5f, 42.5f},
                      BarCase{std::numeric_limits<float>::quiet_NaN(), 0.f},
                      BarCase{std::numeric_limits<float>::infinity(), 100.f}}) {
        bar->setPercent(c.in);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.out) << c.in;
    }
    auto* slider = engine::ui::Slider::create();
    for (auto [in, out] : {std::pair{-1, 0}, std::pair{101, 100}, std::pair{37, 37}}) {
        slider->setPercent(in);
        EXPECT_EQ(slider->getPercent(), out) << in;
    }
}

TEST_F(Widgets, SliderFollowsTheFingerAndReportsOnlyChanges) {
    auto* slider = engine::ui::Slider::create();
    slider->setContentSize(Size(200, 40));
    slider->setPosition(Vec2(320, 500));  // spans x 220..420
    scene_->addChild(slider);
    std::vector<int> changes;
    slider->addEventListener([&](engine::Ref*, engine::ui::Slider::EventType t) {
        if (t == engine::ui::Slider::EventType::OnPercentageChanged) changes.push_back(slider->getPercent());
    });
    // The bar starts at x 220 and is 200 wide, so a touch at 270 sets (270 - 220) / 200 = 25 %.
    // The move to 270.4 gives 25.2, which is still 25 as a whole percent.
    touchBegan(Vec2(270, 500));
    touchMoved(Vec2(270.4f, 500));  // same percent: no event
    touchMoved(Vec2(900, 500));     // past the end: 100
    touchEnded(Vec2(900, 500));
    EXPECT_EQ(changes, (std::vector<int>{25, 100}));
}

TEST_F(Widgets, PicturesComeFromTheTextureCacheFirstAndDrawInPart) {
    // A picture added under a key that is no file (decoded bytes, a screenshot).
    std::vector<unsigned char> blue(6 * 3 * 4, 0);
    // Four bytes per pixel in the order red, green, blue, alpha: setting the third and fourth
    // gives opaque blue.
    for (std::size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(blue, 6, 3));
    ASSERT_NE(engine::TextureCache::getInstance()->addImage(&image, "/nowhere/shot.jpg"), nullptr);
    auto* view = engine::ui::ImageView::create("/nowhere/shot.jpg");
    EXPECT_TRUE(view->isTextureLoaded());
    EXPECT_EQ(view->getContentSize(), Size(6, 3));
    // A missing picture still gives a view, one without a texture, rather than null.
    EXPECT_FALSE(engine::ui::ImageView::create("missing.png")->isTextureLoaded());
    // a second screenshot under the same key: loading the name again shows the new one
    std::vector<unsigned char> red(4 * 2 * 4, 0);
    // Both size and colour differ from the first picture, so the checks below can tell which of
    // the two is in use.
    for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    engine::Image second;
    ASSERT_TRUE(second.initWithRawData(red, 4, 2));
    engine::Texture2D* newer = engine::TextureCache::getInstance()->addImage(&second, "/nowhere/shot.jpg");
    view->loadTexture("/nowhere/shot.jpg");
    EXPECT_EQ(view->getContentSize(), Size(4, 2));
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(Vec2(10, 10));
    scene_->addChild(view);
    engine::SoftwareRenderer shot;
    shot.clear(engine::Color4B(0, 0, 0, 255));
    engine::Director::getInstance()->drawScene(shot);
    // The 4 x 2 view has its lower left corner at (10, 10), so this point is inside it.
    EXPECT_EQ(shot.pixelAt(Vec2(11, 11)), engine::Color4B(255, 0, 0, 255));
    EXPECT_NE(newer, nullptr);
    view->removeFromParent();

    // A packed scrambled picture read through the filter, as scene sprites do.
    engine::Node* root = engine::ui::SceneReader::createNode("csb/test/popup_test.csb");
    ASSERT_NE(root, nullptr);
    // The root is not in the scene, so its pictures have to be loaded by reading it, not by
    // drawing it.
    auto* bg = dynamic_cast<engine::Sprite*>(root->findChildByName("//bg"));
    ASSERT_TRUE(bg && bg->getTexture());
    EXPECT_EQ(bg->getTexture()->getContentSize(), Size(8, 4));

    // A bar at 50 % shows its left half only.
    auto* bar = engine::ui::LoadingBar::create("test/window.png", 50.f);
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setContentSize(Size(200, 20));
    bar->setPosition(Vec2(100, 100));
    scene_->addChild(bar);
    engine::SoftwareRenderer renderer;
    renderer.clear(engine::Color4B(0, 0, 0, 255));
    engine::Director::getInstance()->drawScene(renderer);
    // The bar spans x 100..300 and is filled up to 200: x 150 shows the picture, x 250 still the
    // black it was cleared to.
    EXPECT_EQ(renderer.pixelAt(Vec2(150, 110)), engine::Color4B(200, 30, 30, 255));
    EXPECT_EQ(renderer.pixelAt(Vec2(250, 110)), engine::Color4B(0, 0, 0, 255));
}

// Turns every callback into a string, so one vector shows their order and the text each carried.
// For a return the text is read from the box itself, which shows what it holds at that moment.
struct Recorder : engine::ui::EditBoxDelegate {
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(engine::ui::EditBox*) override { calls.push_back("began"); }
    void editBoxTextChanged(engine::ui::EditBox*, const std::string& t) override {
        calls.push_back("changed:" + t);
    }
    void editBoxEditingDidEnd(engine::ui::EditBox*) override { calls.push_back("ended"); }
    void editBoxReturn(engine::ui::EditBox* box) override { calls.push_back("return:" + box->getText()); }
};

TEST_F(Widgets, CheckBoxTogglesOnATapInsideOnly) {
    auto* box = engine::ui::CheckBox::create();
    ASSERT_NE(box, nullptr);
    box->setContentSize(Size(60, 60));
    box->setPosition(Vec2(100, 100));
    scene_->addChild(box);
    std::vector<engine::ui::CheckBox::EventType> events;
    box->addEventListener([&](engine::Ref*, engine::ui::CheckBox::EventType t) { events.push_back(t); });
    using E = engine::ui::CheckBox::EventType;
    tap(Vec2(100, 100));
    EXPECT_TRUE(box->isSelected());
    tap(Vec2(100, 100));
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(events, (std::vector<E>{E::Selected, E::Unselected}));
    // released outside: no toggle; disabled: no touch at all; from code: no event
    touchBegan(Vec2(100, 100));
    // The box spans 70..130 on both axes, so the finger leaves it before the release.
    touchMoved(Vec2(300, 300));
    touchEnded(Vec2(300, 300));
    box->setEnabled(false);
    tap(Vec2(100, 100));
    box->setEnabled(true);
    box->setSelected(true);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(box->isSelected());
    // The tap flips the state set from code, and this time the listener hears of it.
    tap(Vec2(100, 100));
    EXPECT_EQ(events.back(), E::Unselected);
}

TEST_F(Widgets, TextFieldEditsOnlyWhileAttachedAndCountsCharacters) {
    auto* field = engine::ui::TextField::create("名前", "", 20);
    ASSERT_NE(field, nullptr);
    field->setPosition(Vec2(320, 500));
    // The limit counts characters, not bytes: four kana take twelve bytes in UTF-8.
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    scene_->addChild(field);
    using E = engine::ui::TextField::EventType;
    std::vector<E> events;
    field->addEventListener([&](engine::Ref*, E t) { events.push_back(t); });
    const float placeholderWidth = field->getContentSize().width;
    EXPECT_GT(placeholderWidth, 0.f);      // the placeholder is measured while empty
    EXPECT_FALSE(field->insertText("x"));  // not attached yet
    EXPECT_EQ(field->getString(), "");
    tap(Vec2(320, 500));
    ASSERT_TRUE(field->isAttached());
    EXPECT_TRUE(field->insertText("ごはん"));
    // Three characters are in and the limit is four, so the second of these is dropped. The call
    // still returns true because part of the text went in.
    EXPECT_TRUE(field->insertText("です"));  // only one more character fits
    EXPECT_EQ(field->getString(), "ごはんで");
    EXPECT_TRUE(field->deleteBackward());  // one character, three bytes
    EXPECT_EQ(field->getString(), "ごはん");
    field->detachWithIME();
    EXPECT_FALSE(field->deleteBackward());
    EXPECT_EQ(field->getString(), "ごはん");
    // The cut insert counts as one event. The insert before attaching and the delete after
    // detaching were refused and leave no trace.
    EXPECT_EQ(events, (std::vector<E>{E::AttachWithIme, E::InsertText, E::InsertText, E::DeleteBackward,
                                      E::DetachWithIme}));
}

TEST_F(Widgets, EditBoxDelegateOrderAndMaxLength) {
    auto* box = engine::ui::EditBox::create(Size(400, 60), "editbox.png");
    ASSERT_NE(box, nullptr);
    box->setPosition(Vec2(320, 300));
    box->setMaxLength(10);
    box->setPlaceHolder("ここに入力してください");
    box->setReturnType(engine::ui::EditBox::KeyboardReturnType::Done);
    box->setInputMode(engine::ui::EditBox::InputMode::Url);
    scene_->addChild(box);
    Recorder r;
    box->setDelegate(&r);

    EXPECT_FALSE(box->typeText("early"));  // no keyboard yet
    box->setText("from code");             // notifies nobody
    EXPECT_TRUE(r.calls.empty());
    tap(Vec2(320, 300));  // a tap opens the keyboard
    box->openKeyboard();  // already open: nothing more
    // Thirteen characters are typed and the limit of ten keeps those up to こ. They replace "from
    // code" instead of being added to it, and one call gives one change event.
    EXPECT_TRUE(box->typeText("あいうえおかきくけこさしす"));
    // Return also closes the keyboard, and the end of editing is reported before the return
    // itself.
    EXPECT_TRUE(box->pressReturn());
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(box->pressReturn());
    box->openKeyboard();
    // Closing without return reports only the end of editing, so the last two calls have no
    // "return" after them.
    box->closeKeyboard();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"began", "changed:あいうえおかきくけこ", "ended",
                                                 "return:あいうえおかきくけこ", "began", "ended"}));
    EXPECT_EQ(box->getReturnType(), engine::ui::EditBox::KeyboardReturnType::Done);
    // Pins the number behind the name, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(box->getInputMode()), 4);
}

TEST_F(Widgets, ParticlesEmitAgeAndFinish) {
    // 20 particles a second, each living 0.5 s, at most 100 at a time. One second of ticks emits
    // about 20, of which about 10 are still alive; the bounds leave room for rounding.
    auto* p = engine::ui::ParticleSystem::create("", 20.f, 0.5f, 100);
    p->setAutoRemoveOnFinish(true);
    scene_->addChild(p);
    ticks(60);
    EXPECT_GE(p->getEmittedCount(), 19u);
    EXPECT_LE(p->getParticleCount(), 11u);  // only the last half second lives
    EXPECT_GT(p->getParticleCount(), 5u);
    // Finishing removes the system from its parent, which may hold the last reference. This one
    // keeps it alive for the checks, and the release at the end gives it back.
    p->retain();
    p->stopSystem();
    // 31 ticks are just over 0.5 s, enough for the youngest particle to die after emission stops.
    ticks(31);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), nullptr);
    p->release();
}

TEST_F(Widgets, WebViewReportsLoadsLaterAndInterceptsItsScheme) {
    auto* web = engine::ui::WebView::create();
    scene_->addChild(web);
    std::vector<std::string> events;
    web->setJavascriptInterfaceScheme("market");
    web->setOnDidFinishLoading(
        [&](engine::ui::WebView*, const std::string& u) { events.push_back("finished " + u); });
    web->setOnDidFailLoading(
        [&](engine::ui::WebView*, const std::string& u) { events.push_back("failed " + u); });
    web->setOnJSCallback([&](engine::ui::WebView*, const std::string& u) { events.push_back("js " + u); });
    web->setOnShouldStartLoading(
        [](engine::ui::WebView*, const std::string& u) { return u.find("blocked") == std::string::npos; });
    web->loadURL("https://example.test/wall/");
    EXPECT_TRUE(events.empty());  // at the next tick
    EXPECT_TRUE(web->isLoading());
    ticks(1);
    web->simulateNavigation("market://details?id=x");
    // Refused by the should-start callback, so it reports neither a finish nor a failure.
    web->loadURL("https://example.test/blocked");
    // From here on no page can be resolved, so a load that starts has to end in the fail callback.
    web->setPageResolver([](const std::string&) { return false; });
    web->loadURL("https://example.test/a");
    // Replaces the load of /a before any tick has run, so /a reports nothing and only /b fails.
    web->loadURL("https://example.test/b");  // the newer load wins
    ticks(1);
    web->evaluateJS("show()");
    EXPECT_EQ(events,
              (std::vector<std::string>{"finished https://example.test/wall/", "js market://details?id=x",
                                        "failed https://example.test/b"}));
    EXPECT_EQ(web->getEvaluatedScripts(), std::vector<std::string>{"show()"});
}

}  // namespace

namespace {

TEST_F(Widgets, NothingOutlivesItsTree) {
    // Lets objects that are waiting to be released after SetUp go before the base is counted.
    ticks(1);
    std::size_t base = engine::Ref::getLiveCount();
    {
        engine::Node* root = engine::ui::SceneReader::createNode("csb/test/embed_test.csb");
        ASSERT_NE(root, nullptr);
        scene_->addChild(root);
        auto* timeline = engine::ui::SceneReader::createTimeline("csb/test/popup_test.csb");
        root->getChildByName("inner_popup")->runAction(timeline);
        // Looped, so the animation is still running when its node is removed and must not keep the
        // node alive.
        timeline->play("loop", true);
        auto* list = dynamic_cast<engine::ui::ListView*>(root->findChildByName("//ListView"));
        list->pushBackCustomItem(Button::create("test/window.png"));
        auto* web = engine::ui::WebView::create();
        root->addChild(web);
        web->loadURL("https://example.test/");
        tap(Vec2(10, 10));
        ticks(3);
        web->loadURL("https://example.test/again");  // still queued when the tree goes
        // Drops the tree with everything pending: the running timeline, the item added to the list
        // and the queued load.
        scene_->removeAllChildren();
    }
    // Gives the queued load time to come due and delayed releases time to happen.
    ticks(2);
    // The cache holds textures of its own accord. SetUp emptied it before the base was counted, so
    // it has to be empty again for the counts to match.
    engine::TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(engine::Ref::getLiveCount(), base);
}

}  // namespace

/*
 * Exercises the event dispatcher with named custom events and with touches fed in through the view
 * as screen pixels. Touch tests hang listeners on nodes, send a touch through its phases and
 * compare the journal, which shows who was asked and in what order. A listener's answer to the
 * began phase decides whether it hears of the rest of that touch, and a claim that swallows keeps
 * the touch from the listeners behind it. Other tests change listeners in the middle of a
 * dispatch, switch dispatch off, or send touches while a transition is running.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/EventCustom.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerCustom.h"
#include "engine/scene/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TransitionScene.h"

namespace {

using namespace engine;
using scenetest::kTick;

class EventTest : public scenetest::DirectorTest {
protected:
    // The base SetUp creates the director, which has to exist before a scene can run and the
    // dispatcher can be fetched.
    void SetUp() override {
        DirectorTest::SetUp();
        scene = runScene();
        dispatcher = director->getEventDispatcher();
    }
    // A touch listener on `node` that journals "<name>:<phase>" and claims when told to.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is captured by copy, because the reference parameter may be gone by the time a
        // touch arrives. `this` is captured for the journal, so the listener must not be called
        // after the fixture has ended. The returned claim decides whether this listener gets the
        // later phases.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            j.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { j.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { j.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { j.push_back(name + ":cancelled"); };
        // Ties the listener to the node: its place in the order follows from where the node is
        // drawn, not from when it was registered.
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // One complete touch. It always runs through to its end, so the id is free again afterwards.
    void tap(int id = 0) {
        view->handleTouchBegan(id, {10, 10});
        view->handleTouchMoved(id, {12, 10});
        view->handleTouchEnded(id, {12, 10});
    }
    Scene* scene = nullptr;
    // Borrowed from the director.
    EventDispatcher* dispatcher = nullptr;
};

TEST_F(EventTest, CustomEventsByNameWithRemovalByName) {
    int a = 0, b = 0;
    dispatcher->addCustomEventListener("A", [&](EventCustom* e) {
        EXPECT_EQ(e->getEventName(), "A");
        ++a;
    });
    dispatcher->addCustomEventListener("A", [&](EventCustom*) { ++a; });
    dispatcher->addCustomEventListener("B", [&](EventCustom*) { ++b; });
    dispatcher->dispatchCustomEvent("A");
    // Nobody listens for this name, and the dispatch must simply have no effect.
    dispatcher->dispatchCustomEvent("C");
    EXPECT_EQ(a, 2);
    dispatcher->removeCustomEventListeners("A");  // every listener of the name goes
    dispatcher->dispatchCustomEvent("A");
    dispatcher->dispatchCustomEvent("B");
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    // Only the listener for "B" is left; both of those for "A" are out of the count too.
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}

TEST_F(EventTest, ListenerChangesDuringDispatchAreSafe) {
    int first = 0, second = 0, added = 0;
    // Declared ahead of the call, because the lambda captures it by reference and reads it only
    // during a dispatch, when the assignment below has long been made.
    EventListenerCustom* self = nullptr;
    self = dispatcher->addCustomEventListener("E", [&](EventCustom*) {
        ++first;
        dispatcher->removeEventListener(self);        // itself
        dispatcher->removeCustomEventListeners("E");  // and the one after it
        // Has to come after the removal by name, which would otherwise take the new listener away
        // as well.
        dispatcher->addCustomEventListener("E", [&](EventCustom*) { ++added; });
    });
    dispatcher->addCustomEventListener("E", [&](EventCustom*) { ++second; });
    dispatcher->dispatchCustomEvent("E");
    EXPECT_EQ(first, 1);
    // The second listener was registered when the dispatch began, but a removal counts at once, so
    // it is not called any more.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(added, 0);  // joins from the next dispatch
    // The new listener is now the only one for the name.
    dispatcher->dispatchCustomEvent("E");
    EXPECT_EQ(added, 1);
}

TEST_F(EventTest, SwitchedOffDispatchDropsEverything) {
    int heard = 0;
    dispatcher->addCustomEventListener("E", [&](EventCustom*) { ++heard; });
    Node* n = Node::create();
    scene->addChild(n);
    listen(n, "n", true, true);
    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("E");
    tap();
    dispatcher->setEnabled(true);
    EXPECT_EQ(heard, 0);  // dropped, not queued
    EXPECT_TRUE(j.empty());
    // A whole tap was dropped while dispatch was off, and this one uses the same id. It has to
    // arrive complete, with nothing left over from the first.
    tap();
    EXPECT_EQ(j, (std::vector<std::string>{"n:began", "n:moved", "n:ended"}));
}

TEST_F(EventTest, TouchesGoFrontMostFirstAndSwallowingClaimStopsTheRest) {
    // Drawing order: back(z 0) < back.child < front(z 2) < top(z 5); listeners get the reverse.
    Node* back = Node::create();
    Node* backChild = Node::create();
    Node* front = Node::create();
    Node* top = Node::create();
    scene->addChild(back, 0);
    back->addChild(backChild);
    scene->addChild(front, 2);
    scene->addChild(top, 5);
    // Registered from back to front, the reverse of the order in which touches are offered, so the
    // result cannot come from the order of registration.
    listen(back, "back", true, false);
    listen(backChild, "child", true, false);
    listen(front, "front", true, true);  // claims and swallows
    listen(top, "top", false, true);     // sees began, does not claim
    tap();
    // `top` is asked first but does not claim, so it hears nothing more, and its swallow flag has
    // no effect without a claim. `front` claims and swallows, so the two behind it are not even
    // asked.
    EXPECT_EQ(j, (std::vector<std::string>{"top:began", "front:began", "front:moved", "front:ended"}));

    j.clear();
    // Only the node's z changes, not the listener, so the dispatcher has to notice and sort again
    // before the next touch.
    front->setLocalZOrder(-1);  // now behind back and its child
    tap();
    // The child and `back` claim without swallowing, so the touch travels on to `front`. All three
    // then get moved and ended, phase by phase and in the same order as began.
    EXPECT_EQ(j, (std::vector<std::string>{"top:began", "child:began", "back:began", "front:began",
                                           "child:moved", "back:moved", "front:moved", "child:ended",
                                           "back:ended", "front:ended"}));
}

TEST_F(EventTest, GlobalZOrdersTouchesAcrossTheSceneAndEqualValuesKeepGraphOrder) {
    // panel (z 0) holds button; cover (z 9) is a later sibling over it in graph order
    Node* panel = Node::create();
    Node* button = Node::create();
    Node* cover = Node::create();
    Node* coverChild = Node::create();
    scene->addChild(panel, 0);
    panel->addChild(button);
    scene->addChild(cover, 9);
    cover->addChild(coverChild);
    listen(panel, "panel", false, false);
    listen(button, "button", false, false);
    listen(cover, "cover", false, false);
    listen(coverChild, "coverChild", false, false);
    struct Case {
        // Set on the two parents only. Their children keep 0 of their own and follow the parent's
        // value.
        float panelZ, coverZ;
        std::vector<std::string> began;
    };
    const Case cases[] = {
        {0, 0, {"coverChild:began", "cover:began", "button:began", "panel:began"}},
        // the panel's children come along with it
        {1000, 0, {"button:began", "panel:began", "coverChild:began", "cover:began"}},
        // equal global z: graph order again
        {5, 5, {"coverChild:began", "cover:began", "button:began", "panel:began"}},
        {-1, 0, {"coverChild:began", "cover:began", "button:began", "panel:began"}},
        {0, -1, {"button:began", "panel:began", "coverChild:began", "cover:began"}},
    };
    // The rows share the same nodes, so each one also checks that the order left by the previous
    // row is sorted anew.
    for (const auto& c : cases) {
        panel->setGlobalZOrder(c.panelZ);
        cover->setGlobalZOrder(c.coverZ);
        j.clear();
        view->handleTouchBegan(0, {10, 10});
        // Closes the touch so that the next row can use id 0 again. No listener claimed it, so the
        // cancel adds nothing to the journal.
        view->handleTouchCancelled(0, {10, 10});
        EXPECT_EQ(j, c.began) << c.panelZ << " " << c.coverZ;
    }
    // a child's own value wins over the inherited one
    panel->setGlobalZOrder(1000);
    cover->setGlobalZOrder(0);
    // On its own the button would follow its panel to 1000 and come first. With -5 it falls behind
    // the cover's nodes at 0, and the order becomes 1000, 0, 0, -5.
    button->setGlobalZOrder(-5);
    EXPECT_FLOAT_EQ(button->getEffectiveGlobalZOrder(), -5);
    EXPECT_FLOAT_EQ(coverChild->getEffectiveGlobalZOrder(), 0);
    j.clear();
    view->handleTouchBegan(0, {10, 10});
    view->handleTouchCancelled(0, {10, 10});
    EXPECT_EQ(j,
              (std::vector<std::string>{"panel:began", "coverChild:began", "cover:began", "button:began"}));
}

TEST_F(EventTest, OffStageListenersAreSkippedAndRemovedWithTheirNode) {
    Node* on = Node::create();
    scene->addChild(on);
    Node* off = Node::create();
    // Makes two references with the pool's, so the release below leaves the node alive until the
    // pool drains.
    off->retain();
    listen(on, "on", true, false);
    listen(off, "off", true, false);
    tap();
    EXPECT_EQ(j, (std::vector<std::string>{"on:began", "on:moved", "on:ended"}));
    // Being off stage only means that the listener is passed over; it stays registered as long as
    // its node lives.
    EXPECT_TRUE(dispatcher->hasListenersForTarget(off));
    off->release();
    director->step(kTick);  // the pool's reference goes: destroyed, and its listener with it
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}

TEST_F(EventTest, TouchLocationsConvertFromScreenPixels) {
    // The design size is 640 x 1136. The width allows a scale of 320 / 640 = 0.5 and the height
    // one of 1, and the smaller one wins. The picture is then 320 x 568, and the remaining 568
    // pixels of height split into strips of 284 each.
    view->setFrameSize(320, 1136);  // show-all: scale 0.5, strips above and below
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.5f);
    const Rect vp = view->getViewPortRect();
    EXPECT_TRUE(vp.equals(Rect(0, 284, 320, 568)));
    Node* n = Node::create();
    scene->addChild(n);
    struct Seen {
        int id;
        // A copy taken during began, because the touch's own location changes with the moves that
        // follow.
        Vec2 location;
    };
    std::vector<Seen> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back({t->getId(), t->getLocation()});
        return true;
    };
    Vec2 delta, start, prev;
    l->onTouchMoved = [&](Touch* t, Event*) {
        delta = t->getDelta();
        start = t->getStartLocation();
        prev = t->getPreviousLocation();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, n);
    // Screen y runs downwards and design y upwards. Pixel 284 + 568 = 852 is the lower edge of the
    // picture and so y 0, and 160 / 0.5 gives x 320.
    view->handleTouchBegan(3, {160, 284 + 568});  // bottom middle of the design area
    // 10 pixels to the right and 10 up become (20, 20) in design units at a scale of 0.5. After
    // one single move, the previous location is still the start location.
    view->handleTouchMoved(3, {170, 284 + 558});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, 3);
    EXPECT_TRUE(seen[0].location.equals({320, 0}));
    EXPECT_TRUE(delta.equals({20, 20}));
    EXPECT_TRUE(start.equals({320, 0}));
    EXPECT_TRUE(prev.equals({320, 0}));
    // The way back: 320 x 0.5 = 160, and design y 0 is pixel 852 again.
    EXPECT_TRUE(view->convertToScreen({320, 0}).equals({160, 852}));
    // The point lies outside the picture, in the upper strip, yet the touch has to end all the
    // same.
    view->handleTouchCancelled(3, {0, 0});
    EXPECT_EQ(view->getActiveTouchCount(), 0u);
}

TEST_F(EventTest, TouchesDuringATransitionReachNoScreen) {
    Node* n = Node::create();
    scene->addChild(n);
    listen(n, "old", true, true);
    Scene* next = Scene::create();
    Node* m = Node::create();
    next->addChild(m);
    // Registered while the new scene is not on stage yet; the listener becomes active when its
    // node enters.
    listen(m, "new", true, true);
    auto* transition = TransitionScene::create(0.5f, next);
    director->replaceScene(transition);
    director->step(kTick);
    // Once right after both scenes have come on stage and once 0.3 s into the 0.5 s, with a new id
    // each time, so no tap depends on how an earlier one was handled.
    tap();
    stepFor(0.3f);
    tap(1);
    EXPECT_TRUE(j.empty());
    stepFor(0.3f);  // finished
    // Now only the new scene answers. The old listener has left with its scene, and the two taps
    // dropped earlier are not delivered late.
    tap(2);
    EXPECT_EQ(j, (std::vector<std::string>{"new:began", "new:moved", "new:ended"}));
}

}  // namespace

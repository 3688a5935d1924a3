/*
 * Pins down the node tree: sibling order, name search, refused links, transforms, cascading
 * opacity and colour, and drawing order. The tests build small trees, query them directly and end
 * by draining the autorelease pool that holds the nodes. The drawing test instead sends a visit
 * through Painted nodes, which log their name and world origin into one shared Recorder.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace {

using engine::Node;
using engine::Vec2;

Node* named(const char* name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

// Joins the names in stored child order without a separator, so one-letter names turn an order
// into a short string such as "dbac".
std::string childNames(const Node* parent) {
    std::string s;
    for (const Node* c : parent->getChildren()) s += c->getName();
    return s;
}

TEST(Node, ChildOrderIsZThenArrivalAndReorderCountsAsArrival) {
    Node* root = Node::create();
    Node* a = named("a");
    Node* b = named("b");
    Node* c = named("c");
    Node* d = named("d");
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1);
    root->addChild(d, -1);
    EXPECT_EQ(childNames(root), "dbac");
    // The value does not change, yet the call must still move a behind c. An early return on an
    // equal z would leave "dbac".
    a->setLocalZOrder(1);  // same z, now the latest arrival
    EXPECT_EQ(childNames(root), "dbca");
    root->removeChild(b);
    EXPECT_EQ(childNames(root), "dca");
    // b can still be read after its removal because the pool keeps its reference until the drain
    // below.
    EXPECT_EQ(b->getParent(), nullptr);
    engine::AutoreleasePool::instance().drain();
}

TEST(Node, NameSearchDirectAndAnyDepthPreOrder) {
    // root
    //   panel (z 0)         -> inner -> "btn" (deep, first in pre-order)
    //   "btn"  (z 1)        direct child
    Node* root = Node::create();
    Node* panel = named("panel");
    Node* inner = named("inner");
    Node* deepBtn = named("btn");
    Node* directBtn = named("btn");
    root->addChild(panel, 0);
    panel->addChild(inner);
    inner->addChild(deepBtn);
    root->addChild(directBtn, 1);
    directBtn->setTag(7);

    // A plain name is compared with root's direct children, so it finds directBtn. With "//" the
    // search goes down through panel and inner before it reaches the z 1 sibling, so it meets
    // deepBtn first.
    EXPECT_EQ(root->getChildByName("btn"), directBtn);
    EXPECT_EQ(root->findChildByName("btn"), directBtn);
    EXPECT_EQ(root->findChildByName("//btn"), deepBtn);
    EXPECT_EQ(root->findChildByName("//inner"), inner);
    EXPECT_EQ(root->findChildByName("inner"), nullptr);
    EXPECT_EQ(root->findChildByName("//missing"), nullptr);
    // A search prefix with no name after it gives null, not the first node it meets.
    EXPECT_EQ(root->findChildByName("//"), nullptr);
    EXPECT_EQ(root->getChildByTag(7), directBtn);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    engine::AutoreleasePool::instance().drain();
}

TEST(Node, RefusesSecondParentSelfAndCycles) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* other = Node::create();
    a->addChild(b);
    // A refused add must leave both sides as they were: b stays under a, other stays empty and a
    // stays without a parent.
    other->addChild(b);  // already has a parent
    b->addChild(a);      // would make a cycle
    a->addChild(a);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    engine::AutoreleasePool::instance().drain();
}

TEST(Node, TransformsAnchorScaleRotationAndConversions) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.f);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    // The middle anchor is local (20, 10), and that point lands on the position. Local (30, 10)
    // lies 10 to its right: the quarter turn makes the offset (0, -10), the parent's scale makes
    // it (0, -20), and 220 - 20 gives the expected y of 200.
    child->setAnchorPoint(Vec2::kAnchorMiddle);
    child->setPosition(10, 10);
    child->setRotation(90.f);  // clockwise
    parent->addChild(child);

    // The child's centre sits at its position in the parent: (100 + 2*10, 200 + 2*10).
    EXPECT_TRUE(child->convertToWorldSpace({20, 10}).equals({120, 220}));
    // Its local +x runs downwards on screen after the clockwise quarter turn.
    EXPECT_TRUE(child->convertToWorldSpace({30, 10}).equals({120, 200}));
    EXPECT_TRUE(child->convertToNodeSpace({120, 200}).equals({30, 10}));
    // The AR forms measure from the anchor point instead of the lower left corner, so {0, 0} here
    // is the child's centre.
    EXPECT_TRUE(child->convertToWorldSpaceAR({0, 0}).equals({120, 220}));
    EXPECT_TRUE(child->convertToNodeSpaceAR({120, 220}).equals({0, 0}));
    // The box is in the parent's space, so the parent's scale and position do not enter. A 40 x 20
    // box turned by 90 degrees covers 20 x 40; centred on (10, 10) it starts at (0, -10).
    EXPECT_TRUE(child->getBoundingBox().equals(engine::Rect(0, -10, 20, 40)));
    engine::AutoreleasePool::instance().drain();
}

TEST(Node, ScaleAppliesBeforeRotation) {
    // scale (2, 0.5) then a clockwise quarter turn: local +x (stretched) ends up pointing down,
    // local +y (squashed) pointing right; the other order would swap the stretch
    Node* n = Node::create();
    // No content size is set, so the anchor shifts nothing and local (0, 0) sits at (100, 100).
    n->setPosition(100, 100);
    n->setScale(2.f, 0.5f);
    n->setRotation(90.f);
    struct Case {
        Vec2 local, world;
    };
    // Local (10, 0) is stretched to (20, 0) and turned to (0, -20), giving (100, 80). Local (0,
    // 10) is squashed to (0, 5) and turned to (5, 0), giving (105, 100). The third row is the sum
    // of both offsets.
    for (const Case& c : {Case{{10, 0}, {100, 80}}, Case{{0, 10}, {105, 100}}, Case{{10, 10}, {105, 80}}}) {
        Vec2 w = n->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f) << c.local.x << "," << c.local.y;
        EXPECT_NEAR(w.y, c.world.y, 1e-4f) << c.local.x << "," << c.local.y;
        EXPECT_TRUE(n->convertToNodeSpace(c.world).equals(c.local));
    }
    engine::AutoreleasePool::instance().drain();
}

TEST(Node, DisplayedOpacityAndColorCascadeOnlyThroughFlaggedParents) {
    Node* top = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    top->addChild(mid);
    mid->addChild(leaf);
    top->setOpacity(128);
    mid->setOpacity(255);
    leaf->setOpacity(200);
    top->setColor({255, 0, 128});
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200);  // no flags: own value
    top->setCascadeOpacityEnabled(true);
    top->setCascadeColorEnabled(true);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200);  // mid does not cascade
    mid->setCascadeOpacityEnabled(true);
    // Integer arithmetic rounds down: 25600 / 255 gives 100. The factor 128 is what mid displays,
    // 255 * 128 / 255, so the value of top reaches leaf through mid once both flags are set.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200 * 128 / 255);
    EXPECT_EQ(mid->getDisplayedColor(), engine::Color3B(255, 0, 128));
    // Colour has a flag of its own. mid cascades opacity by now but not colour, so leaf keeps its
    // white.
    EXPECT_EQ(leaf->getDisplayedColor(), engine::Color3B::kWhite);
    engine::AutoreleasePool::instance().drain();
}

}  // namespace

namespace {

// A drawing target that paints nothing. Its overrides are empty because Painted writes to draws
// directly through its rec pointer and ignores the context it is handed.
struct Recorder : engine::DrawContext {
    std::vector<std::pair<std::string, engine::Vec2>> draws;  // name, world origin
    void fillRect(const engine::AffineTransform&, const engine::Rect&, const engine::Color4B&) override {}
    void fillRect(const engine::AffineTransform&, const engine::Rect&, const engine::Color4B&,
                  const engine::BlendFunc&) override {}
    void drawImage(const engine::AffineTransform&, const engine::Rect&, const engine::ImageView&,
                   const engine::Rect&, const engine::Color4B&) override {}
    void drawImage(const engine::AffineTransform&, const engine::Rect&, const engine::ImageView&,
                   const engine::Rect&, const engine::Color4B&, const engine::BlendFunc&) override {}
    void fillGradient(const engine::AffineTransform&, const engine::Rect&, const engine::Color4B&,
                      const engine::Color4B&, const engine::Vec2&) override {}
    void drawMask(const engine::AffineTransform&, const engine::Rect&, const uint8_t*, int, int,
                  const engine::Color4B&) override {}
};

// Logs its visit instead of drawing. rec is used without a null check, so it must be set before
// the node is visited, and the Recorder must live as long as visits can happen.
struct Painted : engine::Node {
    Recorder* rec = nullptr;
    void draw(engine::DrawContext&, const engine::AffineTransform& world) override {
        rec->draws.emplace_back(getName(), world.apply({0, 0}));
    }
};

// The class has no create function, so the node is made with new and handed to the pool here. The
// caller keeps no reference and has nothing to release.
Painted* painted(Recorder* rec, const char* name, engine::Vec2 pos) {
    auto* n = new Painted();
    n->rec = rec;
    n->setName(name);
    n->setPosition(pos);
    n->autorelease();
    return n;
}

TEST(Node, VisitDrawsNegativeZFirstThenSelfThenTheRestAndSkipsHiddenSubtrees) {
    Recorder rec;
    // The root's offset shows that world transforms are passed down: "back" at (2, 2) under a root
    // at (100, 0) is logged at (102, 2).
    Painted* root = painted(&rec, "root", {100, 0});
    root->addChild(painted(&rec, "front", {1, 1}), 1);
    root->addChild(painted(&rec, "back", {2, 2}), -1);
    Painted* hidden = painted(&rec, "hidden", {0, 0});
    hidden->addChild(painted(&rec, "underHidden", {0, 0}));
    hidden->setVisible(false);
    root->addChild(hidden, 0);
    root->visit(rec, engine::AffineTransform::kIdentity);
    // Three entries for five nodes: "hidden" and the visible child below it are both left out. The
    // check is fatal because the lines after it index into draws.
    ASSERT_EQ(rec.draws.size(), 3u);
    EXPECT_EQ(rec.draws[0].first, "back");
    EXPECT_TRUE(rec.draws[0].second.equals({102, 2}));
    EXPECT_EQ(rec.draws[1].first, "root");
    EXPECT_EQ(rec.draws[2].first, "front");
    engine::AutoreleasePool::instance().drain();
}

}  // namespace

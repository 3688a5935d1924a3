/*
 * Loads packed scene files through the reader and follows them into live nodes, embedded documents
 * and running timelines. The SceneFile tests look at the tree that createNode builds. The Timeline
 * tests attach an ActionTimeline to such a tree as an action, start it with play and let ticks
 * move it, checking node state and callbacks frame by frame. The TimelineTracks tests do the same
 * with a small document written in the test, so that colour, picture and event keys have known
 * values. Timelines here are owned by the node they run on.
 */
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::ui::ActionTimeline;
using engine::ui::SceneReader;

// Used by both the SceneFile and the Timeline tests, so changing the packed file affects tree
// checks as well as frame counts.
const char* kPopup = "csb/test/popup_test.csb";

class SceneFile : public UiTest {};

TEST_F(SceneFile, PackedScrambledFileLoadsIntoTheNamedTree) {
    auto* files = engine::FileUtils::getInstance();
    // Packed scrambled: the stored bytes are not the JSON source, the sound is as it was.
    engine::Data raw = files->getRawDataFromFile(kPopup);
    // The raw read leaves out the unscrambling hook, so this sees the stored bytes. The XOR with
    // the test byte must bring back the opening brace.
    ASSERT_FALSE(raw.isNull());
    EXPECT_NE(raw.getBytes()[0], '{');
    EXPECT_EQ(raw.getBytes()[0] ^ UI_TEST_BYTE, '{');
    EXPECT_EQ(files->getRawDataFromFile("sound/se/se_tap.mp3").toString(), "ID3plain-sound");

    Node* root = SceneReader::createNode(kPopup);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "popup_test");
    auto* yes = dynamic_cast<engine::ui::Button*>(root->findChildByName("//btn_yes"));
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->getTag(), 11);
    EXPECT_EQ(yes->getPosition(), Vec2(-100, -120));
    EXPECT_EQ(yes->getContentSize(), engine::Size(160, 80));
    EXPECT_EQ(yes->getTitleText(), "OK");
    EXPECT_EQ(yes->getPressedFile(), "test/btn_on.png");
    EXPECT_TRUE(yes->isTouchEnabled());
    EXPECT_EQ(root->findChildByName("btn_yes"), nullptr);  // a plain name looks at direct children only
    EXPECT_NE(root->getChildByName("window")->getChildByName("btn_yes"), nullptr);
    // Without this flag, fading the window would leave the title and buttons on it at full
    // opacity.
    EXPECT_TRUE(root->getChildByName("window")->isCascadeOpacityEnabled());
    EXPECT_FALSE(root->getChildByName("star")->isVisible());

    auto* title = dynamic_cast<engine::ui::Text*>(root->findChildByName("//title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "タイトル");
    // The exact width depends on the font in use, so the test asks for no more than a width above
    // zero.
    EXPECT_GT(title->getContentSize().width, 0.f);  // laid out in the system font
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(root->findChildByName("//bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 30.f);
    auto* field = dynamic_cast<engine::ui::TextField*>(root->findChildByName("//field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceHolder(), "名前");
    EXPECT_EQ(field->getMaxLength(), 10);
    auto* check = dynamic_cast<engine::ui::CheckBox*>(root->findChildByName("//check"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isSelected());
    EXPECT_EQ(dynamic_cast<engine::ui::TextBMFont*>(root->findChildByName("//score"))->getFntFile(),
              "test/digits.fnt");
    auto* shield = dynamic_cast<engine::ui::Layout*>(root->getChildByName("shield"));
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->getBackGroundColorOpacity(), 128);
    EXPECT_TRUE(shield->isSwallowTouches());
}

TEST_F(SceneFile, EmbeddedFileAndListItemsComeFromTheirOwnDocuments) {
    Node* root = SceneReader::createNode("csb/test/embed_test.csb");
    ASSERT_NE(root, nullptr);
    Node* inner = root->getChildByName("inner_popup");
    ASSERT_NE(inner, nullptr);
    // The position set on the File node places the embedded tree, so the same popup can sit
    // elsewhere in another document.
    EXPECT_EQ(inner->getPosition(), Vec2(10, 20));           // the File node's own keys
    EXPECT_NE(inner->findChildByName("//btn_no"), nullptr);  // the embedded tree
    // The "//" search passes from the outer document into the embedded one as if they were one
    // tree.
    EXPECT_EQ(root->findChildByName("//btn_no"), inner->findChildByName("//btn_no"));
    auto* list = dynamic_cast<engine::ui::ListView*>(root->findChildByName("//ListView"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems().size(), 2u);

    // A file that embeds itself stops at once: the inner node is left empty.
    Node* self = SceneReader::createNode("csb/test/self_embed.csb");
    ASSERT_NE(self, nullptr);
    ASSERT_NE(self->getChildByName("again"), nullptr);
    // Following the reference again would never end. The node itself is still made, so lookups by
    // its name keep working.
    EXPECT_EQ(self->getChildByName("again")->getChildrenCount(), 0u);
}

TEST_F(SceneFile, MissingOrUnreadableFilesGiveNullAndALogLineWithTheFile) {
    // Emptied first, so that the line found below must come from these two calls.
    engine::Log::instance().clear();
    EXPECT_EQ(SceneReader::createNode("csb/test/nope.csb"), nullptr);
    EXPECT_EQ(SceneReader::createTimeline("csb/test/nope.csb"), nullptr);
    EXPECT_TRUE(engine::Log::instance().contains("csb/test/nope.csb"));
    // Without the unscrambling hook the bytes are not a document.
    engine::FileUtils::getInstance()->setReadFilter(nullptr);
    std::string error;
    EXPECT_EQ(SceneReader::loadDocument(kPopup, &error), nullptr);
    // The still scrambled text fails on its very first line. The error carries the file name so
    // that a log line is enough to find the document.
    EXPECT_NE(error.find("popup_test.csb:1:"), std::string::npos) << error;
    EXPECT_EQ(SceneReader::createNode(kPopup), nullptr);
}

TEST_F(SceneFile, GlobalZFromTheFileRaisesTheNodeOverLaterSiblings) {
    const std::string text = R"({"root": {"kind": "Node", "name": "root", "children": [
      {"kind": "Node", "name": "panel", "globalZOrder": 1000, "children": [{"kind": "Node", "name": "cell"}]},
      {"kind": "Node", "name": "window", "zOrder": 7}]}})";
    // Parsed from memory, so the keys being tested stand next to the checks and no packed file is
    // involved.
    auto doc = engine::ui::SceneDocument::parse(text.data(), text.size(), nullptr);
    ASSERT_TRUE(doc);
    Node* root = SceneReader::createNode(*doc);
    ASSERT_NE(root, nullptr);
    Node* panel = root->getChildByName("panel");
    EXPECT_FLOAT_EQ(panel->getGlobalZOrder(), 1000.f);
    std::vector<Node*> order = Node::drawingOrder(root);
    // Root, window, panel and cell. By local order alone the panel would come before the window
    // with its zOrder of 7.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[2], panel);  // after the window although before it in the tree
    // cell has no globalZOrder of its own, yet it is drawn after its parent and not left behind
    // among the nodes at 0.
    EXPECT_EQ(order[3]->getName(), "cell");
}

class Timeline : public UiTest {
protected:
    void SetUp() override {
        // The base set-up comes first because scene_ is used further down.
        UiTest::SetUp();
        root_ = SceneReader::createNode(kPopup);
        ASSERT_NE(root_, nullptr);
        scene_->addChild(root_);
        timeline_ = SceneReader::createTimeline(kPopup);
        ASSERT_NE(timeline_, nullptr);
        // The tag is what lets code that holds just the node find the timeline again through
        // getActionByTag.
        timeline_->setTag(1000);
        root_->runAction(timeline_);
    }
    // Plain pointers without ownership: the scene holds the tree and the node holds its timeline.
    // Once a test removes root_, neither may be used again.
    Node* root_ = nullptr;
    ActionTimeline* timeline_ = nullptr;
};

TEST_F(Timeline, IsAFreshActionFoundByTag) {
    EXPECT_EQ(dynamic_cast<ActionTimeline*>(root_->getActionByTag(1000)), timeline_);
    // A timeline carries play state, so two callers must not receive the same object for one file.
    ActionTimeline* other = SceneReader::createTimeline(kPopup);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, timeline_);
    EXPECT_FALSE(timeline_->isDone());
    timeline_->play("in", false);
    // 60 ticks run far past the 10 frames of "in". The action must stay attached all the same, so
    // that another animation can be played on it later.
    ticks(60);
    EXPECT_EQ(root_->getActionByTag(1000), timeline_);  // a finished play stays on the node
}

TEST_F(Timeline, LastFrameCallbackCounts) {
    struct Case {
        const char* name;
        bool loop;
        int ticks;
        int calls;
        bool playingAfter;
    };
    // "in" is frames 0..10, "loop" 40..45, at 60 frames a second with 1/60 s ticks.
    const Case cases[] = {
        {"in", false, 9, 0, true},  {"in", false, 10, 1, false}, {"in", false, 100, 1, false},
        {"loop", true, 5, 1, true}, {"loop", true, 25, 5, true}, {"loop", true, 24, 4, true},
    };
    for (const Case& c : cases) {
        int calls = 0;
        ASSERT_TRUE(timeline_->play(c.name, c.loop));
        timeline_->setLastFrameCallFunc([&calls] { ++calls; });
        ticks(c.ticks);
        EXPECT_EQ(calls, c.calls) << c.name << " " << c.ticks;
        EXPECT_EQ(timeline_->isPlaying(), c.playingAfter) << c.name << " " << c.ticks;
        // The lambda refers to calls, which goes out of scope with this round, while the same
        // timeline serves the next case.
        timeline_->clearLastFrameCallFunc();
    }
}

TEST_F(Timeline, UnknownNameStartsNothingButTheCallbackStaysAttached) {
    int first = 0, second = 0;
    // Nothing playing: the callback never runs.
    EXPECT_FALSE(timeline_->play("no_such", false));
    timeline_->setLastFrameCallFunc([&] { ++first; });
    ticks(100);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(timeline_->isPlaying());
    // A loop playing: an unknown name leaves it running, and the new callback gets its ends.
    timeline_->play("loop", true);
    ticks(5);
    EXPECT_EQ(first, 1);
    // A false return means that nothing changed: the current animation keeps its name and its
    // place.
    EXPECT_FALSE(timeline_->play("no_such", false));
    timeline_->setLastFrameCallFunc([&] { ++second; });
    EXPECT_EQ(timeline_->getCurrentAnimationName(), "loop");
    // Ten ticks are two rounds. Both ends go to the new callback, which has replaced the old one
    // instead of joining it.
    ticks(10);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // An empty callback clears it.
    timeline_->setLastFrameCallFunc(nullptr);
    ticks(10);
    EXPECT_EQ(second, 2);
}

TEST_F(Timeline, CallbackMayReplayAndRemoveTheNode) {
    int outs = 0;
    timeline_->play("in", false);
    // The callback starts another animation and puts a new callback in its own place while it is
    // still running.
    timeline_->setLastFrameCallFunc([&] {
        timeline_->play("out", false);
        timeline_->setLastFrameCallFunc([&] {
            ++outs;
            root_->removeFromParent();
        });
    });
    // Tick 10 ends "in", and its callback switches to "out" within that tick. "out" then gets its
    // full 10 ticks.
    ticks(10);
    EXPECT_EQ(timeline_->getCurrentAnimationName(), "out");
    // The second callback takes the node off the scene in the middle of a tick.
    ticks(10);
    EXPECT_EQ(outs, 1);
    ticks(20);  // the node and its timeline are gone; nothing runs
    EXPECT_EQ(outs, 1);
}

TEST_F(Timeline, KeyframesChangeTheNodes) {
    Node* window = root_->getChildByName("window");
    Node* yes = root_->findChildByName("//btn_yes");
    Node* star = root_->getChildByName("star");
    // play applies the start frame by itself, so the node never shows its old state until the next
    // tick.
    timeline_->play("in", false);  // the first frame shows at once
    EXPECT_FLOAT_EQ(window->getScale(), 0.5f);
    EXPECT_EQ(window->getOpacity(), 0);
    ticks(5);
    // Halfway between 0.5 at frame 0 and 1 at frame 10. The button turns by the same half, 45 of
    // 90 degrees.
    EXPECT_NEAR(window->getScale(), 0.75f, 1e-4f);
    EXPECT_NEAR(yes->getRotation(), 45.f, 1e-3f);
    ticks(5);
    EXPECT_FLOAT_EQ(window->getScale(), 1.f);
    EXPECT_EQ(window->getOpacity(), 255);
    EXPECT_FLOAT_EQ(yes->getRotation(), 90.f);

    // Visibility holds between keys; a paused frame stays put.
    timeline_->gotoFrameAndPause(42);
    EXPECT_TRUE(star->isVisible());
    EXPECT_TRUE(star->getPosition().equals(Vec2(140, 120)));
    ticks(30);
    EXPECT_TRUE(star->getPosition().equals(Vec2(140, 120)));
    EXPECT_FALSE(timeline_->isPlaying());
    // One frame further on the star's visibility key takes over at once; there is no state in
    // between.
    timeline_->gotoFrameAndPause(43);
    EXPECT_FALSE(star->isVisible());

    // Twice the speed: "out" (10 frames) reaches its end in 5 ticks.
    int calls = 0;
    // Five ticks at double speed cover 10 frames. The end must still be noticed, and reported
    // once, when a tick passes more than one frame.
    timeline_->setTimeSpeed(2.f);
    timeline_->play("out", false);
    timeline_->setLastFrameCallFunc([&] { ++calls; });
    ticks(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(window->getScale(), 0.f);
}

TEST_F(Timeline, FramesSetBeforeRunningShowWhenItStarts) {
    ActionTimeline* t = SceneReader::createTimeline(kPopup);
    Node* other = SceneReader::createNode(kPopup);
    ASSERT_TRUE(t && other);
    scene_->addChild(other);
    // Without a node to act on, the timeline can do no more than remember the frame. The window
    // therefore keeps the scale from its file until runAction supplies the target and frame 0 is
    // applied.
    t->gotoFrameAndPause(0);
    EXPECT_FLOAT_EQ(other->getChildByName("window")->getScale(), 1.f);  // no target yet
    other->runAction(t);
    EXPECT_FLOAT_EQ(other->getChildByName("window")->getScale(), 0.5f);
}

// Colour, picture and event tracks, on a document of its own.
class TimelineTracks : public UiTest {
protected:
    // Builds one sprite named "face" under a root. A track with an empty node name belongs to the
    // root, so both nodes report events, and frame 4 carries one of each.
    void SetUp() override {
        UiTest::SetUp();
        const std::string text = R"({"root": {"kind": "Node", "name": "root", "children": [
          {"kind": "Sprite", "name": "face", "texture": "test/window.png"}]},
          "timeline": {"frameRate": 60, "animations": [{"name": "blink", "start": 0, "end": 10}],
          "tracks": [
            {"node": "face", "property": "color", "keys": [
              {"frame": 0, "value": [255, 255, 255]}, {"frame": 10, "value": [55, 155, 255]}]},
            {"node": "face", "property": "spriteFrame", "keys": [
              {"frame": 0, "value": "test/window.png"}, {"frame": 5, "value": "face_shut"}]},
            {"node": "", "property": "event", "keys": [
              {"frame": 0, "value": "start"}, {"frame": 4, "value": "mid"}, {"frame": 10, "value": "end"}]},
            {"node": "face", "property": "event", "keys": [{"frame": 4, "value": "face_mid"}]}]}})";
        std::string error;
        doc_ = engine::ui::SceneDocument::parse(text.data(), text.size(), &error);
        ASSERT_TRUE(doc_) << error;
        root_ = SceneReader::createNode(*doc_);
        ASSERT_NE(root_, nullptr);
        scene_->addChild(root_);
        face_ = dynamic_cast<engine::Sprite*>(root_->getChildByName("face"));
        ASSERT_NE(face_, nullptr);
        // a second picture as a named frame: a 2 x 1 part of the same texture
        auto* frame = engine::SpriteFrame::createWithTexture(face_->getTexture(), engine::Rect(0, 0, 2, 1));
        // The picture track names "face_shut", which is no texture path and has to be found in
        // this cache. Its 2 x 1 size differs from the whole picture, so the content size tells
        // which one is shown.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "face_shut");
        // Made straight from the parsed document, which further timelines can share.
        timeline_ = ActionTimeline::create(doc_);
        root_->runAction(timeline_);
        // Writing the node's name behind the event tells the root's events from those of the face.
        // The callbacks share one journal, so their order can be checked as well.
        timeline_->setFrameEventCallFunc(
            [this](const std::string& event, Node* node) { j_.push_back(event + "@" + node->getName()); });
        timeline_->setLastFrameCallFunc([this] { j_.push_back("last"); });
    }
    std::shared_ptr<const engine::ui::SceneDocument> doc_;
    Node* root_ = nullptr;
    engine::Sprite* face_ = nullptr;
    ActionTimeline* timeline_ = nullptr;
    std::vector<std::string> j_;
};

TEST_F(TimelineTracks, ColourTweensAndThePictureSwapsAtItsKey) {
    // Taken before the first play, while the sprite still has its own picture.
    const engine::Size whole = face_->getContentSize();
    timeline_->play("blink", false);
    EXPECT_EQ(face_->getColor(), engine::Color3B(255, 255, 255));
    ticks(4);  // frame 4: still the first picture, colour 40% of the way
    // Red goes 255 - 200 * 0.4 = 175 and green 255 - 100 * 0.4 = 215; blue is 255 in both keys and
    // stays.
    EXPECT_EQ(face_->getColor(), engine::Color3B(175, 215, 255));
    EXPECT_EQ(face_->getContentSize(), whole);
    // Frame 5 holds the second picture key. Pictures switch at their key, with no blend on the way
    // there.
    ticks(1);
    EXPECT_EQ(face_->getContentSize(), engine::Size(2, 1));
    ticks(5);
    EXPECT_EQ(face_->getColor(), engine::Color3B(55, 155, 255));
    // The picture follows from the frame alone and not from what was shown before, so going back
    // works too.
    timeline_->gotoFrameAndPause(2);  // back before the swap: the first picture again
    EXPECT_EQ(face_->getContentSize(), whole);
}

TEST_F(TimelineTracks, EventsFireAtTheirFramesInOrderBeforeTheLastFrameCallback) {
    std::vector<std::string> codeCalls;
    // A callback added in code is tied to a frame just as event keys are. The name it is given
    // serves to remove it again.
    timeline_->addFrameCallFunc(4, "code", [&] { j_.push_back("code"); });
    timeline_->addFrameCallFunc(7, "gone", [&] { j_.push_back("gone"); });
    timeline_->removeFrameCallFunc("gone");
    timeline_->play("blink", false);
    // The event of frame 0 fires inside play, before any tick.
    EXPECT_EQ(j_, (std::vector<std::string>{"start@root"}));
    ticks(3);
    EXPECT_EQ(j_.size(), 1u);
    ticks(2);  // frames 4 and 5 passed in two ticks: each event once
    // Frame 4 gives the root's event, then the face's, in the order of their tracks, and the
    // callback added in code comes after both. "gone" was due at frame 7 but has been removed.
    EXPECT_EQ(j_, (std::vector<std::string>{"start@root", "mid@root", "face_mid@face", "code"}));
    j_.clear();
    // Five ticks reach frame 10 and the other five find a stopped timeline. The end event comes
    // before the last-frame callback, so that callback may start something new without losing the
    // event.
    ticks(10);
    EXPECT_EQ(j_, (std::vector<std::string>{"end@root", "last"}));
    j_.clear();
    timeline_->gotoFrameAndPause(4);  // showing a frame fires nothing
    ticks(2);
    EXPECT_TRUE(j_.empty());
}

TEST_F(TimelineTracks, ALoopFiresItsEventsEachRoundAndAPlayFromACallbackEndsTheTick) {
    timeline_->play("blink", true);
    ticks(12);  // one round: 0..10, then the first frame again
    EXPECT_EQ(j_, (std::vector<std::string>{"start@root", "mid@root", "face_mid@face", "end@root", "last",
                                            "start@root"}));
    j_.clear();
    // Takes the place of the recording callback from the set-up and leaves out the node's name,
    // hence the shorter entries from here on.
    timeline_->setFrameEventCallFunc([this](const std::string& event, Node*) {
        j_.push_back(event);
        if (event == "mid") timeline_->gotoFrameAndPause(0);
    });
    // The loop stands at frame 2 after 12 ticks, so five more would pass frame 4 and go on to 7.
    // The jump back to frame 0 ends that advance, and the jump itself fires no "start".
    ticks(5);
    EXPECT_EQ(j_, std::vector<std::string>{"mid"});  // "face_mid" of the same frame is dropped
    EXPECT_FALSE(timeline_->isPlaying());
}

TEST_F(TimelineTracks, ACallbackThatRemovesTheTimelineOrItsNodeEndsTheRunSafely) {
    // the only owner of the timeline is its node's action list
    timeline_->setFrameEventCallFunc([this](const std::string& event, Node*) {
        j_.push_back(event);
        // Drops the last reference to the timeline while play is still on the call stack.
        if (event == "start") root_->stopAllActions();
    });
    // Added at the same frame as the "start" event to see whether the rest of that frame is still
    // carried out. It is, unlike after a jump or a new play from a callback.
    timeline_->addFrameCallFunc(0, "after", [this] { j_.push_back("after"); });
    timeline_->play("blink", false);
    // the frame's other callbacks still run (the timeline is kept alive until they are done);
    // nothing runs after that
    EXPECT_EQ(j_, (std::vector<std::string>{"start", "after"}));
    ticks(20);
    EXPECT_EQ(j_.size(), 2u);

    // a node that leaves (and is freed) from a callback in the middle of a tick
    Node* other = SceneReader::createNode(*doc_);
    ASSERT_NE(other, nullptr);
    // A second tree from the same document, with its own timeline, so the run that was just cut
    // short has no effect on it.
    scene_->addChild(other);
    ActionTimeline* t = ActionTimeline::create(doc_);
    other->runAction(t);
    std::vector<std::string> seen;
    t->setFrameEventCallFunc([&](const std::string& event, Node*) {
        seen.push_back(event);
        // At this point the tick is still walking through this node's timeline, and the removal
        // frees both. "face_mid" belongs to the same frame and still arrives; frame 10 is never
        // reached.
        if (event == "mid") other->removeFromParent();
    });
    t->play("blink", false);
    ticks(20);
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "mid", "face_mid"}));  // no "end": it is gone
}

}  // namespace

/*
 * Feeds scene documents to the parser as text and checks the resulting tree and timeline, the
 * values computed between keys, and the error and line for broken input. A successful parse gives
 * a shared read-only document; a failed one gives null and fills in the message and line when the
 * caller asks for them. Key values are evaluated from the parsed track alone, so no nodes are
 * needed here.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/SceneDocument.h"

namespace {

using engine::ui::NodeKind;
using engine::ui::SceneDocument;
using engine::ui::TrackProperty;

// Passes pointer and length, so the parser is told where the text ends. Either out pointer may be
// left null when a test does not need the detail.
std::shared_ptr<const SceneDocument> parse(const std::string& text, std::string* error = nullptr,
                                           int* line = nullptr) {
    return SceneDocument::parse(text.data(), text.size(), error, line);
}

TEST(SceneDocument, ReadsTreeWidgetOptionsAndTimeline) {
    std::string error;
    auto doc = parse(R"({
  "format": "gorble-scene", "version": 1,
  "root": {"kind": "Node", "name": "top", "children": [
    {"kind": "Button", "name": "btn", "tag": 7, "position": [10, 20.5], "scale": 2, "rotation": 45,
     "opacity": 128, "color": [1, 2, 3], "normal": "a.png", "text": "OK", "enabled": false},
    {"kind": "Panel", "name": "p", "clipping": true, "backgroundColor": [9, 8, 7],
     "children": [{"kind": "File", "name": "sub", "file": "csb/x.csb"}]}
  ]},
  "timeline": {"frameRate": 30,
    "animations": [{"name": "in", "start": 0, "end": 10}],
    "tracks": [{"node": "btn", "property": "visible", "keys": [{"frame": 5, "value": true}, {"frame": 0, "value": false}]},
               {"node": "p/sub/inner", "property": "scale", "keys": [{"frame": 0, "value": [1, 2]}]}]}
})",
                     &error);
    ASSERT_TRUE(doc) << error;
    const auto& root = doc->root();
    EXPECT_EQ(root.name, "top");
    ASSERT_EQ(root.children.size(), 2u);
    const auto& btn = root.children[0];
    EXPECT_EQ(btn.kind, NodeKind::Button);
    // Lines count from 1 at the opening brace of the raw string, which puts the button on the
    // fourth.
    EXPECT_EQ(btn.line, 4);
    EXPECT_EQ(btn.tag, 7);
    EXPECT_FLOAT_EQ(btn.position[1], 20.5f);
    // A single number for scale applies to both axes.
    EXPECT_FLOAT_EQ(btn.scale[0], 2.f);
    EXPECT_FLOAT_EQ(btn.scale[1], 2.f);
    EXPECT_EQ(btn.opacity, 128);
    EXPECT_EQ(btn.color[2], 3);
    EXPECT_EQ(btn.normal, "a.png");
    // An option given as false differs from one left out: enabled holds a value, while bright,
    // absent from the text, holds none.
    EXPECT_EQ(btn.enabled, std::optional<bool>(false));
    EXPECT_FALSE(btn.bright.has_value());
    // The document's word "Panel" maps to the Layout kind.
    EXPECT_EQ(root.children[1].kind, NodeKind::Layout);
    EXPECT_TRUE(root.children[1].clipping);
    EXPECT_EQ(root.children[1].children[0].file, "csb/x.csb");

    const auto& tl = doc->timeline();
    EXPECT_FLOAT_EQ(tl.frameRate, 30.f);
    ASSERT_NE(tl.findAnimation("in"), nullptr);
    EXPECT_EQ(tl.findAnimation("in")->end, 10);
    EXPECT_EQ(tl.findAnimation("out"), nullptr);
    // The second track names "p/sub/inner" although no node called inner is in this text. It is
    // accepted because sub is a File node, whose children come from another document.
    ASSERT_EQ(tl.tracks.size(), 2u);
    // The text lists frame 5 before frame 0. Keys come out in frame order.
    EXPECT_EQ(tl.tracks[0].keys.front().frame, 0);  // sorted
}

TEST(SceneDocument, EvaluatesTweenedHeldAndClampedKeys) {
    auto doc = parse(R"({"root": {"kind": "Node", "name": "n"}, "timeline": {"tracks": [
      {"node": "", "property": "position", "keys": [
        {"frame": 10, "value": [0, 0]}, {"frame": 20, "value": [100, -50], "tween": false}, {"frame": 30, "value": [0, 0]}]},
      {"node": "", "property": "visible", "keys": [{"frame": 0, "value": true}, {"frame": 10, "value": false}]}]}})");
    ASSERT_TRUE(doc);
    const auto& pos = doc->timeline().tracks[0];
    const auto& vis = doc->timeline().tracks[1];
    struct Case {
        float frame;
        float x, y;
    };
    // Frame 0 lies before the first key and takes its value; 99 lies after the last and takes that
    // one. Frame 15 is halfway from 10 to 20, giving (50, -25). Frame 25 stays at (100, -50)
    // because the key at 20 has its tween switched off, which holds the value until the key at 30.
    for (const Case& c :
         {Case{0, 0, 0}, Case{15, 50, -25}, Case{20, 100, -50}, Case{25, 100, -50}, Case{99, 0, 0}}) {
        auto v = SceneDocument::evaluate(pos, c.frame);
        EXPECT_FLOAT_EQ(v[0], c.x) << c.frame;
        EXPECT_FLOAT_EQ(v[1], c.y) << c.frame;
    }
    // Evaluated visibility is a number, 1 or 0. A blend of 1 and 0 at frame 9.9 would give about
    // 0.01 instead.
    EXPECT_EQ(SceneDocument::evaluate(vis, 9.9f)[0], 1.f);  // visibility never blends
    EXPECT_EQ(SceneDocument::evaluate(vis, 10.f)[0], 0.f);
}

TEST(SceneDocument, BrokenDocumentsGiveTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"{\n\"root\": {\"kind\": \"Node\",,}\n}", 2, "syntax error"},
        {"{\"root\": {\"kind\": \"Node\",\n \"rotation\": 1e999}}", 2,
         "must be a number"},  // beyond a double
        {"", 0, "empty"},
        {"{\"root\": {\"kind\": \"Node\"}} x", 1, "text after"},
        {"{\n\"root\": {\n\"kind\": \"Buton\"\n}\n}", 3, "unknown node kind \"Buton\""},
        {"{\n\"root\": {\"kind\": \"Node\",\n \"children\": [\n  {\"kind\": \"Text\",\n   \"normal\": "
         "\"a.png\"}]}}",
         5, "does not apply"},
        {"{\"root\": {\"kind\": \"Node\",\n \"opacity\": 300}}", 2, "0..255"},
        {"{\"root\": {\"kind\": \"Node\",\n \"position\": [1]}}", 2, "two numbers"},
        {"{\"root\": {\"kind\": \"Node\",\n \"colour\": [1, 2, 3]}}", 2, "unknown key \"colour\""},
        {"{\"root\": {\"kind\": \"Node\"},\n\"timeline\": {\"animations\": [\n{\"name\": \"in\", \"start\": "
         "5, \"end\": 1}]}}",
         3, "ends before"},
        {"{\"root\": {\"kind\": \"Node\"},\n\"timeline\": {\"animations\": [{\"name\": \"a\", \"start\": 0, "
         "\"end\": 1},\n{\"name\": \"a\", \"start\": 0, \"end\": 1}]}}",
         3, "twice"},
        {"{\"root\": {\"kind\": \"Node\"},\n\"timeline\": {\"tracks\": [\n{\"node\": \"nope\", \"property\": "
         "\"scale\", \"keys\": [{\"frame\": 0, \"value\": 1}]}]}}",
         3, "not in the tree"},
        {"{\"root\": {\"kind\": \"Node\"},\n\"timeline\": {\"tracks\": [{\"node\": \"\", \"property\": "
         "\"visible\", \"keys\": [\n{\"frame\": 0, \"value\": 1}]}]}}",
         3, "true or false"},
        {"{\"root\": {\"kind\": \"Node\"},\n\"timeline\": {\"tracks\": [{\"node\": \"\", \"property\": "
         "\"color\", \"keys\": [\n{\"frame\": 0, \"value\": [1, 2]}]}]}}",
         3, "three numbers"},
        {"{\"root\": {\"kind\": \"Node\"},\n\"timeline\": {\"tracks\": [{\"node\": \"\", \"property\": "
         "\"spriteFrame\", \"keys\": [\n{\"frame\": 0, \"value\": \"\"}]}]}}",
         3, "must not be empty"},
        {"{\"root\": {\"kind\": \"Node\"},\n\"timeline\": {\"tracks\": [{\"node\": \"\", \"property\": "
         "\"event\", \"keys\": [\n{\"frame\": 0, \"value\": 3}]}]}}",
         3, "string"},
        {"{\"nodes\": {}}", 1, "unknown key"},
        {"[1, 2]", 1, "must be an object"},
        {"{\"root\": {\"kind\": \"File\", \"name\": \"x\"}}", 1, "needs \"file\""},
    };
    for (const Case& c : cases) {
        std::string error;
        // Starts at a value no case expects, so a parse that fails without setting the line is
        // noticed.
        int line = -1;
        EXPECT_FALSE(parse(c.text, &error, &line)) << c.text;
        EXPECT_EQ(line, c.line) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(SceneDocument, DeepNestingFailsWithoutCrashing) {
    // Both texts break off with their brackets open, so null is the right answer at any depth.
    // What matters is that a reader that recurses per level gives up before it runs out of stack.
    std::string deep(100000, '[');
    EXPECT_FALSE(parse(deep));
    std::string nodes = "{\"root\": ";
    for (int i = 0; i < 100; ++i) nodes += "{\"kind\": \"Node\", \"children\": [";
    EXPECT_FALSE(parse(nodes));
}

}  // namespace

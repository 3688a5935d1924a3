// Hostile scene files: the parser refuses each with a message and a line, and the loader gives
// null for a file it cannot read as a document.
#include <string>

#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "engine/files/FileUtils.h"
#include "engine/ui/SceneDocument.h"
#include "engine/ui/SceneReader.h"

namespace {

using engine::ui::SceneDocument;

// `rest` is pasted in directly after the root value, so it must bring its own leading comma:
// doc("{}", ",\"a\":1") gives {"root":{},"a":1}.
std::string doc(const std::string& root, const std::string& rest = "") {
    return "{\"root\":" + root + rest + "}";
}

// Wraps one innermost node in `depth` parents, so the text holds depth + 1 nodes. Depth 1 gives
// {"kind":"Node","children":[{"kind":"Node"}]}. The result is well-formed JSON, which leaves the
// depth as the only thing to refuse.
std::string nestedNodes(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"kind\":\"Node\",\"children\":[";
    s += "{\"kind\":\"Node\"}";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

TEST(SceneFileBadInput, ParserRefusesEachWithAMessage) {
    // The truncated and scrambled cases are cut from this text. It has a child node, an animation
    // and a track that finds its node by the name "s", so the assertion below shows that these
    // forms are accepted before their damaged variants are tried.
    const std::string good =
        doc(R"({"kind":"Node","name":"n","children":[{"kind":"Sprite","name":"s","opacity":10}]})",
            R"(,"timeline":{"animations":[{"name":"in","start":0,"end":5}],)"
            R"("tracks":[{"node":"s","property":"opacity","keys":[{"frame":0,"value":1}]}]})");
    std::string error;
    ASSERT_TRUE(SceneDocument::parse(good.data(), good.size(), &error)) << error;

    struct Case {
        const char* what;
        std::string bytes;
    };
    // Most rows break one thing in an otherwise valid document, so a refusal can be tied to that
    // one rule. Range rows sit close to the edge where they can: opacity 256 and -1 lie just
    // outside 0 to 255. Others, such as zOrder 99999999999, are far beyond the 2147483647 a 32-bit
    // int can hold.
    const Case cases[] = {
        {"empty", ""},
        {"only blanks", "  \n\t "},
        {"truncated", good.substr(0, good.size() / 2)},
        {"truncated by one byte", good.substr(0, good.size() - 1)},
        {"scrambled (read without the unscramble step)",
         [&] {
             std::string s = good;
             // The opening brace 0x7B becomes 0xDC, so the very first byte is no longer ASCII.
             for (auto& c : s) c = static_cast<char>(c ^ 0xA7);
             return s;
         }()},
        {"scrambled with another byte",
         [&] {
             std::string s = good;
             // This variant stays within ASCII: the opening brace 0x7B becomes 0x7A, the letter z,
             // so the text has to fail on its syntax and not on its encoding.
             for (auto& c : s) c = static_cast<char>(c ^ 0x01);
             return s;
         }()},
        {"deep JSON nesting", "{\"root\":" + reliability::deepArrays(100000) + "}"},
        {"deep node nesting", doc(nestedNodes(5000))},
        {"not an object", "[1,2,3]"},
        {"no root", "{\"timeline\":{}}"},
        {"root a string", "{\"root\":\"Node\"}"},
        {"unknown kind", doc(R"({"kind":"Rocket"})")},
        {"kind a number", doc(R"({"kind":3})")},
        {"name a number", doc(R"({"kind":"Node","name":7})")},
        {"position a string", doc(R"({"kind":"Node","position":"1,2"})")},
        {"position too short", doc(R"({"kind":"Node","position":[1]})")},
        {"children an object", doc(R"({"kind":"Node","children":{"kind":"Node"}})")},
        {"child not an object", doc(R"({"kind":"Node","children":[1]})")},
        {"opacity out of range", doc(R"({"kind":"Node","opacity":256})")},
        {"opacity negative", doc(R"({"kind":"Node","opacity":-1})")},
        {"colour part out of range", doc(R"({"kind":"Node","color":[0,300,0]})")},
        {"tag beyond an int", doc(R"({"kind":"Node","tag":1e30})")},
        {"tag not whole", doc(R"({"kind":"Node","tag":1.5})")},
        {"zOrder beyond an int", doc(R"({"kind":"Node","zOrder":99999999999})")},
        {"maxParticles negative", doc(R"({"kind":"Particle","maxParticles":-5})")},
        {"unknown key", doc(R"({"kind":"Node","visibel":false})")},
        {"wrong format", "{\"format\":\"other\",\"root\":{\"kind\":\"Node\"}}"},
        {"future version", "{\"version\":2,\"root\":{\"kind\":\"Node\"}}"},
        {"File without a file", doc(R"({"kind":"File"})")},
        {"track on a missing node",
         doc(R"({"kind":"Node"})",
             R"(,"timeline":{"tracks":[{"node":"nobody","property":"opacity","keys":[{"frame":0,"value":1}]}]})")},
        {"unknown track property",
         doc(R"({"kind":"Node"})",
             R"(,"timeline":{"tracks":[{"node":"","property":"colour","keys":[{"frame":0,"value":1}]}]})")},
        {"repeated key frame",
         doc(R"({"kind":"Node"})",
             R"(,"timeline":{"tracks":[{"node":"","property":"opacity","keys":[{"frame":0,"value":1},{"frame":0,"value":2}]}]})")},
        {"negative frame",
         doc(R"({"kind":"Node"})",
             R"(,"timeline":{"tracks":[{"node":"","property":"opacity","keys":[{"frame":-1,"value":1}]}]})")},
        {"frame beyond an int",
         doc(R"({"kind":"Node"})",
             R"(,"timeline":{"tracks":[{"node":"","property":"opacity","keys":[{"frame":1e12,"value":1}]}]})")},
        {"animation ends before it starts",
         doc(R"({"kind":"Node"})", R"(,"timeline":{"animations":[{"name":"a","start":5,"end":1}]})")},
        {"animation names repeat",
         doc(R"({"kind":"Node"})",
             R"(,"timeline":{"animations":[{"name":"a","start":0,"end":1},{"name":"a","start":2,"end":3}]})")},
        {"frame rate zero", doc(R"({"kind":"Node"})", R"(,"timeline":{"frameRate":0})")},
        {"non-UTF-8 outside a string", "{\"root\":\xff{\"kind\":\"Node\"}}"},
        {"NUL before the root", std::string("{\0\"root\":{\"kind\":\"Node\"}}", 26)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        // Starts below the accepted range, so the check for 0 or more also fails when the parser
        // leaves the line unset. The message starts empty for the same reason.
        int line = -1;
        EXPECT_FALSE(SceneDocument::parse(c.bytes.data(), c.bytes.size(), &message, &line));
        EXPECT_FALSE(message.empty());
        EXPECT_GE(line, 0);
    }
}

// A number beyond a double is refused by the JSON reader with an exception of its own, whose
// text is empty: the refusal must still say what is wrong.
TEST(SceneFileBadInput, NumberBeyondADoubleIsRefusedWithAMessage) {
    // A double ends near 1.8e308, so 1e999 is valid JSON syntax with a value that cannot be
    // stored.
    const std::string bytes = doc(R"({"kind":"Node","rotation":1e999})");
    std::string message;
    int line = -1;
    EXPECT_FALSE(SceneDocument::parse(bytes.data(), bytes.size(), &message, &line));
    EXPECT_FALSE(message.empty());
}

// Through the loader: a packaged file that is not a document gives null and names the file.
TEST(SceneFileBadInput, LoaderGivesNullForUnreadableFiles) {
    reliability::TempDir dir;
    auto* files = engine::FileUtils::getInstance();
    // FileUtils is one shared instance, so settings left by an earlier test are dropped before
    // this one sets its own root path.
    files->reset();
    files->setDefaultResourceRootPath(dir.path());
    const std::string plain = R"({"root":{"kind":"Node","name":"ok"}})";
    std::string wrongByte = plain;
    // Turns the opening brace 0x7B into 0x21, an exclamation mark, so the file has the right
    // length but no JSON in it.
    for (auto& c : wrongByte) c = static_cast<char>(c ^ 0x5A);
    dir.write("csb/empty.csb", "");
    // The explicit length of 11 keeps the three trailing NULs, at which a plain C string would
    // end: 8 signature bytes plus 3.
    dir.write("csb/binary.csb", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
    dir.write("csb/wrong_byte.csb", wrongByte);
    dir.write("csb/ok.csb", plain);
    // A filter that does nothing leaves the bytes as they were written, so the plain JSON of
    // ok.csb reaches the parser unchanged.
    files->setReadFilter([](const std::string&, const std::string&, engine::FileUtils::Bytes&) {});
    // Shows that the root path and the filter work. Without it, a wrong setup would also give null
    // for each name below and the test would pass for the wrong reason.
    ASSERT_TRUE(engine::ui::SceneReader::loadDocument("csb/ok.csb")) << "the base file must load";
    // The first three names are files with unusable content. The last three have no file behind
    // them: one is missing, one is empty and one names the folder itself.
    for (const char* name :
         {"csb/empty.csb", "csb/binary.csb", "csb/wrong_byte.csb", "csb/missing.csb", "", "csb/"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(engine::ui::SceneReader::loadDocument(name, &error));
        EXPECT_FALSE(error.empty());
        // Node creation has to pass the failed load on as null too, without building a partial
        // node.
        EXPECT_EQ(engine::ui::SceneReader::createNode(std::string(name)), nullptr);
    }
    // The root path points into a folder that is removed when dir goes out of scope, so it must
    // not stay set in the shared instance.
    files->reset();
}

}  // namespace

#pragma once

#include <memory>
#include <string>

#include "engine/ui/SceneDocument.h"

namespace engine {
class Node;
}

namespace engine::ui {

class ActionTimeline;

// Loads scene files (docs/scene-files.md) through FileUtils' whole-file read, so whatever
// read filter the game installed (its unscrambling) applies. A file is read at every load; its
// document is parsed again only when the bytes read differ from the last parse of that name.
// Main thread only.
class SceneReader {
public:
    // The file's node tree, autoreleased; null (and an error log line naming the file and
    // line) when the file is missing or broken.
    static Node* createNode(const std::string& file);
    // A new timeline of the file each call, autoreleased; null as above.
    static ActionTimeline* createTimeline(const std::string& file);

    // The parsed document; null as above, with the message in *error when given.
    static std::shared_ptr<const SceneDocument> loadDocument(const std::string& file,
                                                             std::string* error = nullptr);
    // The tree of an already parsed document.
    static Node* createNode(const SceneDocument& document);
};

}  // namespace engine::ui

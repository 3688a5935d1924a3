// Scene files: the document parser the loader uses, then the node tree built from what
// parsed (embedded files resolve against an empty package folder).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/ui/SceneDocument.h"
#include "engine/ui/SceneReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(fuzzsupport::makeTempDir("scene"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    int line = -1;
    auto document =
        engine::ui::SceneDocument::parse(reinterpret_cast<const char*>(data), size, &error, &line);
    if (!document) {
        if (error.empty() || line < 0) std::abort();  // a refusal always says why
        return 0;
    }
    engine::Node* node = engine::ui::SceneReader::createNode(*document);
    (void)node;
    engine::AutoreleasePool::instance().drain();
    return 0;
}

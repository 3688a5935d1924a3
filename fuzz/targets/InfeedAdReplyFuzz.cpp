// The in-feed ad's two replies: the ad-info JSON and the picture. The input is the JSON, then
// a NUL, then the picture's bytes (a status 200 body); the picture is taken by a panel
// without widgets, so a usable one goes through the cache file, its scrambled read-back and
// the decode. No request is sent: the panel's beacon URL is left empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <picojson.h>

#include "Ad/InfeedAdNode.h"
#include "Base/FileScramble.h"
#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace {
InfeedAdNode* node = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLog();
    engine::FileUtils::getInstance()->setWritablePath(fuzzsupport::makeTempDir("infeed"));
    FileScramble::installReadFilter();
    node = InfeedAdNode::create(InfeedAdNode::kStateOneLine);
    if (!node) std::abort();
    node->retain();
    engine::AutoreleasePool::instance().drain();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t cut = 0;
    while (cut < size && bytes[cut] != '\0') ++cut;
    const std::vector<char> json(bytes, bytes + cut);
    const std::vector<char> picture(cut < size ? bytes + cut + 1 : bytes + size, bytes + size);

    picojson::value doc;
    InfeedAdNode::AdInfo ad;
    if (InfeedAdNode::parseReply(json, doc)) {
        if (!doc.is<picojson::object>()) std::abort();
        if (InfeedAdNode::readAd(doc, ad) && InfeedAdNode::isFetchableUrl(ad.bannerUrl) &&
            ad.bannerUrl.find_first_of(" \r\n") != std::string::npos)
            std::abort();  // a fetchable URL never holds blanks or line breaks
    }
    ad.beaconUrl.clear();
    const bool taken = node->takePicture(200, picture, ad);
    if (taken != (InfeedAdNode::checkPicture(200, std::string(picture.begin(), picture.end())) ==
                  InfeedAdNode::PictureCheck::Ok))
        std::abort();
    engine::TextureCache::getInstance()->removeTextureForKey(InfeedAdNode::picturePath());
    engine::AutoreleasePool::instance().drain();
    return 0;
}

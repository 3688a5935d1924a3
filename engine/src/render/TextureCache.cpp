/*
 * Keeps textures in a map from key to pointer, where each entry owns one reference. Files are
 * stored under their resolved full path, while pictures passed in directly are stored under the
 * key exactly as given. Lookups try the literal key first and the resolved path second, so both
 * kinds are found through the same call. Returned pointers carry no extra reference; a caller that
 * keeps one past a removal has to retain it.
 */
#include "engine/render/TextureCache.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    // never destroyed: nodes that outlive the static destructors may still hold its textures,
    // and what it holds at exit stays reachable instead of counting as leaked
    static TextureCache* cache = new TextureCache();
    return cache;
}

// A literal match wins over a resolved one, so a picture stored under a short name hides a file
// that this name would resolve to. An empty key is not resolved.
std::map<std::string, Texture2D*>::const_iterator TextureCache::find(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end() || key.empty()) return it;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    return full.empty() ? textures_.end() : textures_.find(full);
}

// Loads at most once per resolved path, so two spellings of the same file share a texture.
// Failures are not remembered; the next call tries the file again.
Texture2D* TextureCache::addImage(const std::string& path) {
    auto it = find(path);
    if (it != textures_.end()) return it->second;
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    if (full.empty()) {
        log("TextureCache: no file \"%s\"", path.c_str());
        return nullptr;
    }
    const Data data = files->getDataFromFile(full);
    Image image;
    if (data.isNull() || !image.initWithImageData(data.getBytes(), data.getSize())) {
        log("TextureCache: \"%s\" is not a picture", full.c_str());
        return nullptr;
    }
    auto* tex = new Texture2D();
    if (!tex->initWithImage(std::move(image))) {
        tex->release();
        return nullptr;
    }
    textures_[full] = tex;  // the cache keeps the creator's reference
    return tex;
}

// Copies the pixels, so the caller keeps its image. The new texture is built before the map is
// touched, and a failure leaves the old entry in place.
Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (!image || image->isEmpty()) return nullptr;
    auto* tex = new Texture2D();
    if (!tex->initWithImage(*image)) {
        tex->release();
        return nullptr;
    }
    // a picture added again under its key replaces the old one (a new screenshot, a new ad)
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second->release();  // users that hold the old texture keep it
        it->second = tex;
    } else {
        textures_[key] = tex;
    }
    return tex;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = find(key);
    return it == textures_.end() ? nullptr : it->second;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (const auto& kv : textures_)
        if (kv.second == texture) return kv.first;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            Texture2D* tex = it->second;
            // The entry goes before the release, so the map never holds a pointer to a texture
            // that is being destroyed.
            textures_.erase(it);
            tex->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = find(key);
    if (it == textures_.end()) return;
    Texture2D* tex = it->second;
    textures_.erase(it);
    tex->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one means the cache's own reference is the last one left.
        if (it->second->getReferenceCount() == 1) {
            Texture2D* tex = it->second;
            it = textures_.erase(it);
            tex->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before anything is released, so a destructor that calls back finds an
    // empty cache. The clear is needed because a moved-from map has no guaranteed content.
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& kv : all) kv.second->release();
}

}  // namespace engine

#pragma once

#include <map>
#include <string>

#include "engine/render/Texture2D.h"

namespace engine {

class Image;

// Textures by key. A texture loaded from a file is keyed by the file's full path (as the file
// layer resolves it); one added from an image is keyed by the string given. Lookups try the
// key as given, then its full path. Main thread only.
class TextureCache {
public:
    static TextureCache* getInstance();

    // Cached texture, or the file read through the file layer's whole-file read (which applies
    // its read filter), decoded (PNG/JPEG) and cached. Null, with a log line, when the file is
    // missing or does not decode.
    Texture2D* addImage(const std::string& path);
    // A new texture of `image` under `key`, replacing one the key held (sprites showing the
    // old one keep it; later look-ups get the new one). Null for a null or empty image, which
    // leaves the cache as it was.
    Texture2D* addImage(const Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    // The key a cached texture is stored under, or "".
    std::string getKeyForTexture(const Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::map<std::string, Texture2D*>::const_iterator find(const std::string& key) const;

    std::map<std::string, Texture2D*> textures_;  // each retained
};

}  // namespace engine

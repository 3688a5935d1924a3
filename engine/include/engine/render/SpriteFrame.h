#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A rectangle of a texture (texture pixels, origin at the top left) that sprites show.
class SpriteFrame : public Ref {
public:
    ~SpriteFrame() override;
    // The texture from the texture cache (loaded when needed); null when it cannot load.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    // Null for a null texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // The whole texture.
    static SpriteFrame* createWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    Size getOriginalSize() const { return rect_.size; }

private:
    SpriteFrame() = default;
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A picture widget. loadTexture looks the name up in the texture cache first (pictures added
// there from decoded bytes under their path), and reads the file only when it is not there.
class ImageView : public Widget {
public:
    ENGINE_CREATE_FUNC(ImageView)
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::Local);

    void loadTexture(const std::string& file, TextureResType type = TextureResType::Local);
    const std::string& getTextureFile() const { return picture_.name(); }
    // False when the picture could not be loaded.
    bool isTextureLoaded() const { return picture_.isLoaded(); }
    // Nine-slice drawing over the content size (see Picture::drawNineSlice); off by default.
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }
    // The stretching centre in picture points, origin top left; empty: the middle third.
    void setCapInsets(const Rect& centre) { capInsets_ = centre; }
    const Rect& getCapInsets() const { return capInsets_; }

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    Picture picture_;
    bool scale9_ = false;
    Rect capInsets_;
};

}  // namespace engine::ui

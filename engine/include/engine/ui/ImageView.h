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

    void draw(DrawContext& context, const AffineTransform& world) override;

private:
    Picture picture_;
};

}  // namespace engine::ui

#include "engine/ui/ImageView.h"

#include "UiDraw.h"

namespace engine::ui {

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(file, type);
    return v;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    file_ = file;
    type_ = type;
    if (!file.empty()) adaptSizeTo(pictureSize(file, type == TextureResType::Plist));
}

void ImageView::draw(DrawContext& context, const AffineTransform& world) {
    if (file_.empty()) return;
    const Size& s = getContentSize();
    drawPicture(context, world, Rect(0.f, 0.f, s.width, s.height), file_, type_ == TextureResType::Plist,
                getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace engine::ui

/*
 * Draws one picture over the widget's content size, whole or, with scale9_ set, as nine slices
 * using capInsets_.
 */
#include "engine/ui/ImageView.h"

#include "UiDraw.h"

namespace engine::ui {

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(file, type);
    return v;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    // Only a picture that has loaded may adapt the size, so after a failed load the widget keeps
    // its old one.
    if (picture_.load(file, type == TextureResType::Plist) && picture_.isLoaded())
        adaptSizeTo(picture_.size());
}

void ImageView::draw(DrawContext& context, const AffineTransform& world) {
    const Size& s = getContentSize();
    const Rect rect(0.f, 0.f, s.width, s.height);
    if (scale9_)
        picture_.drawNineSlice(context, world, rect, capInsets_, getDisplayedColor(), getDisplayedOpacity());
    else
        picture_.draw(context, world, rect, getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace engine::ui

#include "UiDraw.h"

#include "engine/scene/DrawContext.h"

// Pictures come from the render module's texture and sprite-frame caches.
// (Until that module is in, widgets keep their picture names and draw no picture.)

namespace engine::ui {

Size pictureSize(const std::string&, bool) { return Size(); }

void drawPicture(DrawContext&, const AffineTransform&, const Rect&, const std::string&, bool, const Color3B&, uint8_t) {}

void drawPicturePart(DrawContext&, const AffineTransform&, const Rect&, const std::string&, bool, const Color3B&,
                     uint8_t, float, float) {}

}  // namespace engine::ui

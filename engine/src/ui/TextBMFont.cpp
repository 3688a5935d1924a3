/*
 * Sets the font file before the text on a fresh object; null when the plain create() fails.
 */
#include "engine/ui/TextBMFont.h"

namespace engine::ui {

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    if (!t) return nullptr;
    t->setFntFile(fntFile);
    t->setString(text);
    return t;
}

}  // namespace engine::ui

#pragma once

#include <string>

#include "engine/ui/Text.h"

namespace engine::ui {

// A bitmap-font label. It keeps its .fnt file name and lays its text out in the system font
// at the size given (the headless renderer does not read bitmap fonts).
class TextBMFont : public Text {
public:
    ENGINE_CREATE_FUNC(TextBMFont)
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    void setFntFile(const std::string& file) { fnt_ = file; }
    const std::string& getFntFile() const { return fnt_; }

private:
    std::string fnt_;
};

}  // namespace engine::ui

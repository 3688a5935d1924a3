#pragma once

#include <string>

#include "engine/render/MenuItemSprite.h"

namespace engine {

// A MenuItemSprite made from picture files (through the texture cache).
class MenuItemImage : public MenuItemSprite {
public:
    // Autoreleased; null when the normal picture cannot be loaded. Empty names: no picture.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = "", Callback callback = nullptr);
};

}  // namespace engine

#pragma once

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

// The label views an ad's texts go into.
class NendNativeLabel : public engine::Label {
public:
    ENGINE_CREATE_FUNC(NendNativeLabel)
    void setBold(bool bold) { bold_ = bold; }
    bool isBold() const { return bold_; }

private:
    bool bold_ = false;
};

// The sprite view an ad's picture goes into.
class NendNativeSprite : public engine::Sprite {
public:
    ENGINE_CREATE_FUNC(NendNativeSprite)
};

#pragma once

namespace engine {

// Factors of the software renderer's blend: out = src x srcFactor + dst x dstFactor, per channel,
// on straight-alpha colours in 0..1 (the renderer keeps textures non-premultiplied).
enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // The default: ordinary "over" compositing.
    static constexpr BlendFunc alphaBlend() { return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
    static constexpr BlendFunc disable() { return {BlendFactor::One, BlendFactor::Zero}; }
};

}  // namespace engine

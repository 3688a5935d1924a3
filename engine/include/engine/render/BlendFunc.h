#pragma once

namespace engine {

// Factors of the software renderer's blend: out = src x srcFactor + dst x dstFactor, per channel,
// colours in 0..1. Texture pixels enter the blend premultiplied by their alpha, as a GPU engine
// loads them, so sprites default to alphaPremultiplied(); flat colours (layers, text) enter
// straight and use alphaNonPremultiplied().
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

    static constexpr BlendFunc alphaPremultiplied() {
        return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
    }
    static constexpr BlendFunc alphaNonPremultiplied() {
        return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
    }
    // Ordinary "over" compositing of straight colours.
    static constexpr BlendFunc alphaBlend() { return alphaNonPremultiplied(); }
    static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
    static constexpr BlendFunc disable() { return {BlendFactor::One, BlendFactor::Zero}; }
};

}  // namespace engine

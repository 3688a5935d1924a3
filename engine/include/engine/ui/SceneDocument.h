#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {

// Parsed form of one scene file (docs/scene-files.md). Plain data: no engine objects, so the
// packing tool validates documents with the very parser the loader uses.

enum class NodeKind {
    Node,
    Sprite,
    ImageView,
    Button,
    Text,
    TextBMFont,
    TextField,
    Slider,
    CheckBox,
    Layout,
    ListView,
    PageView,
    LoadingBar,
    ProgressTimer,
    Particle,
    LayerColor,
    LayerGradient,
    File,  // another scene file's tree embedded here
};

const char* nodeKindName(NodeKind kind);

using Pair = std::array<float, 2>;
using Rgb = std::array<std::uint8_t, 3>;

struct SceneNodeDesc {
    NodeKind kind = NodeKind::Node;
    int line = 0;  // line of the node's object in the source, for messages

    // common to every kind
    std::string name;
    int tag = -1;
    Pair position{0.f, 0.f};     // points, in the parent's space
    std::optional<Pair> anchor;  // kind default when absent
    std::optional<Pair> size;    // content size, points
    Pair scale{1.f, 1.f};
    float rotation = 0.f;  // degrees, clockwise
    bool visible = true;
    int opacity = 255;  // 0..255
    Rgb color{255, 255, 255};
    std::optional<bool> cascadeOpacity;  // kind default when absent
    std::optional<bool> cascadeColor;
    int zOrder = 0;
    float globalZOrder = 0.f;

    // pictures and text
    std::string
        texture;  // file name (Sprite, ImageView, LoadingBar, ProgressTimer, Particle, Layout background)
    std::string frame;                      // sprite-frame name (Sprite, ImageView)
    std::string normal, pressed, disabled;  // Button pictures
    std::string bar, progressBar, ball;     // Slider pictures
    std::string background, cross;          // CheckBox pictures
    std::string text;                       // Text, TextBMFont, TextField; Button title
    std::string font;                       // font file (TTF, or .fnt for TextBMFont); empty: system font
    float fontSize = 20.f;
    Rgb textColor{255, 255, 255};
    std::optional<Pair> areaSize;  // Text: fixed text area
    std::string placeholder;       // TextField
    int maxLength = 0;             // TextField; 0: no limit

    // widget state
    std::optional<bool> enabled, bright, touchEnabled, swallowTouches;
    bool clipping = false;               // Layout family
    std::optional<Rgb> backgroundColor;  // Layout family; absent: no background
    int backgroundOpacity = 255;
    std::string direction;   // ListView/PageView "vertical"|"horizontal"; LoadingBar "left"|"right"
    float itemMargin = 0.f;  // ListView, points
    float percent = 0.f;     // Slider, LoadingBar, ProgressTimer: 0..100
    bool selected = false;   // CheckBox
    std::string type;        // ProgressTimer "radial"|"bar"

    // particles
    float emissionRate = 10.f;  // particles per second
    float life = 1.f;           // seconds
    int maxParticles = 50;
    float duration = -1.f;  // seconds; -1: forever

    // LayerGradient
    Rgb startColor{255, 255, 255}, endColor{0, 0, 0};
    int startOpacity = 255, endOpacity = 255;
    Pair vector{0.f, -1.f};

    std::string file;  // File: path of the embedded scene file

    std::vector<SceneNodeDesc> children;
};

enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Color, SpriteFrame, Event };

const char* trackPropertyName(TrackProperty property);

// position/scale: (x, y); rotation, opacity: [0]; visible: 0 or 1; color: (r, g, b) 0..255
using KeyValue = std::array<float, 3>;

struct Keyframe {
    int frame = 0;
    KeyValue value{0.f, 0.f, 0.f};
    std::string text;   // spriteFrame: the picture (sprite-frame or file name); event: its name
    bool tween = true;  // false: hold until the next key (visible, spriteFrame, event always hold)
};

struct TimelineTrack {
    std::string node;  // path of names from the timeline's node, "a/b"; "" is that node
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;  // sorted by frame, frames unique
    int line = 0;
};

struct AnimationDesc {
    std::string name;
    int start = 0;
    int end = 0;  // inclusive, >= start
};

struct TimelineDesc {
    float frameRate = 60.f;  // timeline frames per second
    std::vector<AnimationDesc> animations;
    std::vector<TimelineTrack> tracks;

    const AnimationDesc* findAnimation(const std::string& name) const;
};

class SceneDocument {
public:
    // Parses a whole document. On failure returns null, sets *error to the message and
    // *errorLine to the source line (0 when unknown); either pointer may be null. Never throws.
    static std::shared_ptr<const SceneDocument> parse(const char* data, std::size_t size, std::string* error,
                                                      int* errorLine = nullptr);

    const SceneNodeDesc& root() const { return root_; }
    const TimelineDesc& timeline() const { return timeline_; }
    int version() const { return version_; }

    // Value of a track at a frame (before the first key: the first key; after the last: the last).
    static KeyValue evaluate(const TimelineTrack& track, float frame);
    // The key in force at a frame: the last at or before it (the first before the first); null
    // for a track without keys. Held tracks (spriteFrame) read their text from it.
    static const Keyframe* keyAt(const TimelineTrack& track, float frame);

private:
    int version_ = 1;
    SceneNodeDesc root_;
    TimelineDesc timeline_;
};

}  // namespace engine::ui

/*
 * Reads a JSON scene into a tree of node descriptions plus an optional timeline, and works out
 * track values at a given frame. parse() lets picojson build the value tree through LineContext,
 * which notes line numbers by address, then Reader checks types while readNode() and
 * readTimeline() fill the document. The tree is read before the timeline, because track paths are
 * resolved against it. A broken rule throws ParseError, which parse() turns into a message and a
 * line, so a caller gets a whole document or null.
 */
#include "engine/ui/SceneDocument.h"

#include <picojson.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

namespace engine::ui {

namespace {

// Source lines of parsed objects and members. picojson's objects are heap nodes of a std::map,
// so their addresses stay put while the tree grows.
struct LineMap {
    // Both maps are keyed by address, so they hold good just as long as the parsed tree is neither
    // copied nor destroyed.
    std::unordered_map<const picojson::object*, int> objects;  // line of the first key
    std::unordered_map<const picojson::value*, int> members;   // line of the member's key
};

// Same as picojson's default context, but notes where every object and member starts.
class LineContext {
public:
    // One context fills one value. Nested values get a context of their own, with the depth that
    // is left and the same line map.
    LineContext(picojson::value* out, std::size_t depth, LineMap* lines)
        : out_(out), depth_(depth), lines_(lines) {}
    bool set_null() {
        *out_ = picojson::value();
        return true;
    }
    bool set_bool(bool b) {
        *out_ = picojson::value(b);
        return true;
    }
    bool set_int64(std::int64_t i) {
        *out_ = picojson::value(i);
        return true;
    }
    bool set_number(double f) {
        // beyond a double: left null (picojson would throw), so the reader names the member and its line
        if (!std::isfinite(f)) return false;
        *out_ = picojson::value(f);
        return true;
    }
    template <typename Iter>
    bool parse_string(picojson::input<Iter>& in) {
        *out_ = picojson::value(picojson::string_type, false);
        return picojson::_parse_string(out_->get<std::string>(), in);
    }
    bool parse_array_start() {
        // depth_ counts the levels still allowed. It drops before the elements are parsed, so they
        // inherit the smaller number, and parse_array_stop() restores it. Returning false at zero
        // makes the parse fail instead of recursing further.
        if (depth_ == 0) return false;
        --depth_;
        *out_ = picojson::value(picojson::array_type, false);
        return true;
    }
    template <typename Iter>
    bool parse_array_item(picojson::input<Iter>& in, std::size_t) {
        auto& a = out_->get<picojson::array>();
        a.push_back(picojson::value());
        // Elements get no entry in the line map, as a growing array may move them. A fault in an
        // element that isn't an object is therefore reported at a fallback line, usually that of
        // the array.
        LineContext ctx(&a.back(), depth_, lines_);
        return picojson::_parse(ctx, in);
    }
    bool parse_array_stop(std::size_t) {
        ++depth_;
        return true;
    }
    bool parse_object_start() {
        if (depth_ == 0) return false;
        --depth_;
        *out_ = picojson::value(picojson::object_type, false);
        return true;
    }
    template <typename Iter>
    bool parse_object_item(picojson::input<Iter>& in, const std::string& key) {
        auto& o = out_->get<picojson::object>();
        // emplace() keeps the first entry, so the object's line stays that of its first key. An
        // object without keys gets no line at all.
        lines_->objects.emplace(&o, in.line());
        // A repeated key yields the same slot: the later value replaces the earlier one, and the
        // line is updated to match.
        picojson::value& v = o[key];
        lines_->members[&v] = in.line();
        LineContext ctx(&v, depth_, lines_);
        return picojson::_parse(ctx, in);
    }
    bool parse_object_stop() {
        ++depth_;
        return true;
    }

private:
    picojson::value* out_;
    std::size_t depth_;
    LineMap* lines_;
};

// Levels of arrays and objects together. A child node uses two, its array and its object, so node
// 64 below the root sits at level 2 + 2 * 64 = 130 and readNode()'s own limit is met first.
constexpr std::size_t kMaxDepth = 200;

// Thrown by Reader::fail() and caught in SceneDocument::parse(), so it does not leave this code.
struct ParseError {
    int line;
    std::string message;
};

// Checked access to picojson values. The getters take the member's name for the message and a
// fallback line for values that have none of their own, and they throw on a wrong type rather than
// return a default.
class Reader {
public:
    // Keeps a reference, so the line map must outlive the reader.
    explicit Reader(const LineMap& lines) : lines_(lines) {}

    // The lookup goes by address: pass the value inside the parsed tree, as a copy would not be
    // found and would yield the fallback.
    int lineOf(const picojson::value& v, int fallback) const {
        auto it = lines_.members.find(&v);
        return it == lines_.members.end() ? fallback : it->second;
    }
    int lineOfObject(const picojson::object& o, int fallback) const {
        auto it = lines_.objects.find(&o);
        return it == lines_.objects.end() ? fallback : it->second;
    }

    [[noreturn]] void fail(int line, std::string message) const {
        throw ParseError{line, std::move(message)};
    }

    double number(const picojson::value& v, const std::string& key, int line) const {
        // picojson's is<double>() also accepts numbers stored as int64, so 5 and 5.0 both pass.
        if (!v.is<double>()) fail(lineOf(v, line), "\"" + key + "\" must be a number");
        double d = v.get<double>();
        if (!std::isfinite(d)) fail(lineOf(v, line), "\"" + key + "\" must be finite");
        return d;
    }
    int integer(const picojson::value& v, const std::string& key, int line, long lo, long hi) const {
        double d = number(v, key, line);
        // 3.0 passes as 3 and 3.5 fails. The range is checked while the value is still a double,
        // so with bounds that fit an int the cast below can't overflow.
        if (d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
            fail(lineOf(v, line), "\"" + key + "\" must be a whole number in " + std::to_string(lo) + ".." +
                                      std::to_string(hi));
        return static_cast<int>(d);
    }
    bool boolean(const picojson::value& v, const std::string& key, int line) const {
        if (!v.is<bool>()) fail(lineOf(v, line), "\"" + key + "\" must be true or false");
        return v.get<bool>();
    }
    std::string string(const picojson::value& v, const std::string& key, int line) const {
        if (!v.is<std::string>()) fail(lineOf(v, line), "\"" + key + "\" must be a string");
        return v.get<std::string>();
    }
    Pair pair(const picojson::value& v, const std::string& key, int line) const {
        if (!v.is<picojson::array>() || v.get<picojson::array>().size() != 2)
            fail(lineOf(v, line), "\"" + key + "\" must be an array of two numbers");
        const auto& a = v.get<picojson::array>();
        // The array's line is the fallback for its two elements, which have no lines of their own.
        return {static_cast<float>(number(a[0], key, lineOf(v, line))),
                static_cast<float>(number(a[1], key, lineOf(v, line)))};
    }
    // A number means the same value on both axes.
    Pair pairOrNumber(const picojson::value& v, const std::string& key, int line) const {
        if (v.is<double>()) {
            float f = static_cast<float>(number(v, key, line));
            return {f, f};
        }
        return pair(v, key, line);
    }
    Rgb rgb(const picojson::value& v, const std::string& key, int line) const {
        if (!v.is<picojson::array>() || v.get<picojson::array>().size() != 3)
            fail(lineOf(v, line), "\"" + key + "\" must be an array of three numbers 0..255");
        const auto& a = v.get<picojson::array>();
        Rgb c{};
        // The size was checked above, so the three reads stay in bounds, and the 0..255 limit
        // makes the cast to a byte lossless.
        for (int i = 0; i < 3; ++i)
            c[i] = static_cast<std::uint8_t>(integer(a[i], key, lineOf(v, line), 0, 255));
        return c;
    }
    const picojson::object& object(const picojson::value& v, const std::string& what, int line) const {
        if (!v.is<picojson::object>()) fail(lineOf(v, line), what + " must be an object");
        return v.get<picojson::object>();
    }
    const picojson::array& array(const picojson::value& v, const std::string& key, int line) const {
        if (!v.is<picojson::array>()) fail(lineOf(v, line), "\"" + key + "\" must be an array");
        return v.get<picojson::array>();
    }

private:
    const LineMap& lines_;
};

// Gives a kind its own bit, so a set of kinds fits one unsigned. This holds while the enum values
// stay below the width of unsigned, usually 32.
constexpr unsigned bit(NodeKind k) {
    return 1u << static_cast<unsigned>(k);
}
// Has the bits of future kinds set too, so common keys apply to a new kind without a change here.
constexpr unsigned kAll = ~0u;
constexpr unsigned kLayouts = bit(NodeKind::Layout) | bit(NodeKind::ListView) | bit(NodeKind::PageView);
// The kinds that take the keys "enabled", "bright", "touchEnabled" and "swallowTouches". A new
// widget kind must be added here or those keys are refused for it.
constexpr unsigned kWidgets = bit(NodeKind::ImageView) | bit(NodeKind::Button) | bit(NodeKind::Text) |
                              bit(NodeKind::TextBMFont) | bit(NodeKind::TextField) | bit(NodeKind::Slider) |
                              bit(NodeKind::CheckBox) | kLayouts | bit(NodeKind::LoadingBar);

// Panel is a second spelling of Layout, so the mapping from name to kind is not one to one;
// nodeKindName() allows for that. The table is built on first use and lives until the program
// ends.
const std::map<std::string, NodeKind>& kindTable() {
    static const std::map<std::string, NodeKind> t = {
        {"Node", NodeKind::Node},
        {"Sprite", NodeKind::Sprite},
        {"ImageView", NodeKind::ImageView},
        {"Button", NodeKind::Button},
        {"Text", NodeKind::Text},
        {"TextBMFont", NodeKind::TextBMFont},
        {"TextField", NodeKind::TextField},
        {"Slider", NodeKind::Slider},
        {"CheckBox", NodeKind::CheckBox},
        {"Layout", NodeKind::Layout},
        {"Panel", NodeKind::Layout},
        {"ListView", NodeKind::ListView},
        {"PageView", NodeKind::PageView},
        {"LoadingBar", NodeKind::LoadingBar},
        {"ProgressTimer", NodeKind::ProgressTimer},
        {"Particle", NodeKind::Particle},
        {"LayerColor", NodeKind::LayerColor},
        {"LayerGradient", NodeKind::LayerGradient},
        {"File", NodeKind::File},
    };
    return t;
}

using Setter =
    std::function<void(const Reader&, const picojson::value&, const std::string&, int, SceneNodeDesc&)>;

// Ties a key to the kinds that accept it and to the function that checks the value and stores it
// in the description.
struct KeyRule {
    unsigned kinds;
    Setter set;
};

template <typename F>
KeyRule rule(unsigned kinds, F f) {
    return KeyRule{kinds, Setter(f)};
}

// These macros make setters for the table below: each checks the value through the matching Reader
// method and assigns it to the named member. They are undefined again after the table.
#define STR(member)                                                                                \
    [](const Reader& r, const picojson::value& v, const std::string& k, int l, SceneNodeDesc& d) { \
        d.member = r.string(v, k, l);                                                              \
    }
#define FLT(member)                                                                                \
    [](const Reader& r, const picojson::value& v, const std::string& k, int l, SceneNodeDesc& d) { \
        d.member = static_cast<float>(r.number(v, k, l));                                          \
    }
#define BOOL(member)                                                                               \
    [](const Reader& r, const picojson::value& v, const std::string& k, int l, SceneNodeDesc& d) { \
        d.member = r.boolean(v, k, l);                                                             \
    }
#define PAIR(member)                                                                               \
    [](const Reader& r, const picojson::value& v, const std::string& k, int l, SceneNodeDesc& d) { \
        d.member = r.pair(v, k, l);                                                                \
    }
#define RGB(member)                                                                                \
    [](const Reader& r, const picojson::value& v, const std::string& k, int l, SceneNodeDesc& d) { \
        d.member = r.rgb(v, k, l);                                                                 \
    }
#define INT(member, lo, hi)                                                                        \
    [](const Reader& r, const picojson::value& v, const std::string& k, int l, SceneNodeDesc& d) { \
        d.member = r.integer(v, k, l, lo, hi);                                                     \
    }

const std::map<std::string, KeyRule>& keyTable() {
    using K = NodeKind;
    static const std::map<std::string, KeyRule> t = {
        {"name", rule(kAll, STR(name))},
        {"tag", rule(kAll, INT(tag, -2147483647L, 2147483647L))},
        {"position", rule(kAll, PAIR(position))},
        {"anchor", rule(kAll, PAIR(anchor))},
        {"size", rule(kAll, PAIR(size))},
        {"scale", rule(kAll, [](const Reader& r, const picojson::value& v, const std::string& k, int l,
                                SceneNodeDesc& d) { d.scale = r.pairOrNumber(v, k, l); })},
        {"rotation", rule(kAll, FLT(rotation))},
        {"visible", rule(kAll, BOOL(visible))},
        {"opacity", rule(kAll, INT(opacity, 0, 255))},
        {"color", rule(kAll, RGB(color))},
        {"cascadeOpacity", rule(kAll, BOOL(cascadeOpacity))},
        {"cascadeColor", rule(kAll, BOOL(cascadeColor))},
        {"zOrder", rule(kAll, INT(zOrder, -1000000L, 1000000L))},
        {"globalZOrder", rule(kAll, FLT(globalZOrder))},
        {"texture", rule(bit(K::Sprite) | bit(K::ImageView) | bit(K::LoadingBar) | bit(K::ProgressTimer) |
                             bit(K::Particle) | kLayouts,
                         STR(texture))},
        {"frame", rule(bit(K::Sprite) | bit(K::ImageView), STR(frame))},
        {"normal", rule(bit(K::Button), STR(normal))},
        {"pressed", rule(bit(K::Button), STR(pressed))},
        {"disabled", rule(bit(K::Button), STR(disabled))},
        {"bar", rule(bit(K::Slider), STR(bar))},
        {"progressBar", rule(bit(K::Slider), STR(progressBar))},
        {"ball", rule(bit(K::Slider), STR(ball))},
        {"background", rule(bit(K::CheckBox), STR(background))},
        {"cross", rule(bit(K::CheckBox), STR(cross))},
        {"text", rule(bit(K::Text) | bit(K::TextBMFont) | bit(K::TextField) | bit(K::Button), STR(text))},
        {"font", rule(bit(K::Text) | bit(K::TextBMFont) | bit(K::TextField) | bit(K::Button), STR(font))},
        {"fontSize", rule(bit(K::Text) | bit(K::TextField) | bit(K::Button), FLT(fontSize))},
        {"textColor", rule(bit(K::Text) | bit(K::TextField) | bit(K::Button), RGB(textColor))},
        {"areaSize", rule(bit(K::Text), PAIR(areaSize))},
        {"placeholder", rule(bit(K::TextField), STR(placeholder))},
        {"maxLength", rule(bit(K::TextField), INT(maxLength, 0, 100000L))},
        {"enabled", rule(kWidgets, BOOL(enabled))},
        {"bright", rule(kWidgets, BOOL(bright))},
        {"touchEnabled", rule(kWidgets, BOOL(touchEnabled))},
        {"swallowTouches", rule(kWidgets, BOOL(swallowTouches))},
        {"clipping", rule(kLayouts, BOOL(clipping))},
        {"backgroundColor", rule(kLayouts, RGB(backgroundColor))},
        {"backgroundOpacity", rule(kLayouts, INT(backgroundOpacity, 0, 255))},
        {"direction", rule(bit(K::ListView) | bit(K::PageView) | bit(K::LoadingBar), STR(direction))},
        {"itemMargin", rule(bit(K::ListView), FLT(itemMargin))},
        {"percent", rule(bit(K::Slider) | bit(K::LoadingBar) | bit(K::ProgressTimer), FLT(percent))},
        {"selected", rule(bit(K::CheckBox), BOOL(selected))},
        {"type", rule(bit(K::ProgressTimer), STR(type))},
        {"emissionRate", rule(bit(K::Particle), FLT(emissionRate))},
        {"life", rule(bit(K::Particle), FLT(life))},
        {"maxParticles", rule(bit(K::Particle), INT(maxParticles, 0, 100000L))},
        {"duration", rule(bit(K::Particle), FLT(duration))},
        {"startColor", rule(bit(K::LayerGradient), RGB(startColor))},
        {"endColor", rule(bit(K::LayerGradient), RGB(endColor))},
        {"startOpacity", rule(bit(K::LayerGradient), INT(startOpacity, 0, 255))},
        {"endOpacity", rule(bit(K::LayerGradient), INT(endOpacity, 0, 255))},
        {"vector", rule(bit(K::LayerGradient), PAIR(vector))},
        {"file", rule(bit(K::File), STR(file))},
    };
    return t;
}

#undef STR
#undef FLT
#undef BOOL
#undef PAIR
#undef RGB
#undef INT

// Fills out from one JSON node and recurses into its children. Kind comes first, then the keys in
// turn, and last the rules that concern several keys. A failure leaves out partly filled, which
// does no harm because parse() then drops the document.
void readNode(const Reader& r, const picojson::value& v, int parentLine, SceneNodeDesc& out, int depth) {
    int memberLine = r.lineOf(v, parentLine);
    const auto& o = r.object(v, "a node", memberLine);
    out.line = r.lineOfObject(o, memberLine);
    // Looked up ahead of the loop because the other keys are judged by kind, and the map would
    // deliver "anchor" or "children" before it.
    auto kindIt = o.find("kind");
    if (kindIt == o.end()) r.fail(out.line, "node has no \"kind\"");
    std::string kind = r.string(kindIt->second, "kind", out.line);
    auto k = kindTable().find(kind);
    if (k == kindTable().end())
        r.fail(r.lineOf(kindIt->second, out.line), "unknown node kind \"" + kind + "\"");
    out.kind = k->second;
    // The map runs in alphabetical order, so with several faults the one reported need not be the
    // first in the text.
    for (const auto& [key, value] : o) {
        if (key == "kind") continue;
        int line = r.lineOf(value, out.line);
        if (key == "children") {
            // The root has depth 0. A node at depth 64 is still accepted, but not with a
            // "children" key.
            if (depth >= 64) r.fail(line, "nodes nested too deep");
            const auto& a = r.array(value, key, line);
            // Sized once up front, so the recursion can write straight into elements that won't
            // move.
            out.children.resize(a.size());
            for (std::size_t i = 0; i < a.size(); ++i) readNode(r, a[i], line, out.children[i], depth + 1);
            continue;
        }
        auto rl = keyTable().find(key);
        if (rl == keyTable().end()) r.fail(line, "unknown key \"" + key + "\"");
        if ((rl->second.kinds & bit(out.kind)) == 0)
            r.fail(line, "key \"" + key + "\" does not apply to a " + kind);
        rl->second.set(r, value, key, line, out);
    }
    // A File node stands for the tree in another document, so it must name one and can't bring
    // children; an empty "children" array is let through.
    if (out.kind == NodeKind::File) {
        if (out.file.empty()) r.fail(out.line, "a File node needs \"file\"");
        if (!out.children.empty()) r.fail(out.line, "a File node takes its children from its file");
    }
    if (!out.direction.empty()) {
        // The same key has two vocabularies: lists and pages scroll vertically or horizontally, a
        // loading bar fills from the left or the right. Which kinds may have it was settled by the
        // key table.
        bool list = out.kind != NodeKind::LoadingBar;
        bool ok = list ? (out.direction == "vertical" || out.direction == "horizontal")
                       : (out.direction == "left" || out.direction == "right");
        if (!ok) r.fail(r.lineOf(o.at("direction"), out.line), "bad \"direction\" \"" + out.direction + "\"");
    }
    if (!out.type.empty() && out.type != "radial" && out.type != "bar")
        r.fail(r.lineOf(o.at("type"), out.line), "\"type\" must be \"radial\" or \"bar\"");
}

// Walks from root along child names separated by slashes, so "menu/ok" finds child "ok" of child
// "menu". An empty path is the root itself. Null means that a name was not found; throughFile must
// not be null and is set, but not cleared.
const SceneNodeDesc* resolvePath(const SceneNodeDesc& root, const std::string& path, bool* throughFile) {
    const SceneNodeDesc* n = &root;
    std::size_t pos = 0;
    while (pos < path.size()) {
        // Tested while part of the path remains, so a path that ends at the File node is an
        // ordinary match. Otherwise the File node is returned and the remaining names go
        // unchecked.
        if (n->kind == NodeKind::File) {
            *throughFile = true;  // the rest lives in another document
            return n;
        }
        std::size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        pos = slash == std::string::npos ? path.size() : slash + 1;
        const SceneNodeDesc* next = nullptr;
        // Sibling names need not be unique; the first match in file order wins.
        for (const auto& c : n->children) {
            if (c.name == part) {
                next = &c;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        n = next;
    }
    return n;
}

// The unused third component is zeroed, so evaluate() can blend three numbers for a pair as well.
void setPair(KeyValue& out, const Pair& p) {
    out = {p[0], p[1], 0.f};
}

// Track property names as files spell them.
const std::map<std::string, TrackProperty>& propertyTable() {
    static const std::map<std::string, TrackProperty> t = {
        {"position", TrackProperty::Position},       {"scale", TrackProperty::Scale},
        {"rotation", TrackProperty::Rotation},       {"opacity", TrackProperty::Opacity},
        {"visible", TrackProperty::Visible},         {"color", TrackProperty::Color},
        {"spriteFrame", TrackProperty::SpriteFrame}, {"event", TrackProperty::Event},
    };
    return t;
}

// Refuses an unknown name, so a property spelled wrong stops the load instead of giving a track
// without effect.
TrackProperty readProperty(const Reader& r, const picojson::value& v, int line) {
    const auto& t = propertyTable();
    std::string s = r.string(v, "property", line);
    auto it = t.find(s);
    if (it == t.end()) r.fail(r.lineOf(v, line), "unknown track property \"" + s + "\"");
    return it->second;
}

// Reads animations, which are named frame ranges, and tracks, which are keyframes for one property
// of one node. The root must already be filled, since track paths are resolved against it.
void readTimeline(const Reader& r, const picojson::value& v, int parentLine, const SceneNodeDesc& root,
                  TimelineDesc& out) {
    int tline = r.lineOf(v, parentLine);
    const auto& o = r.object(v, "\"timeline\"", tline);
    for (const auto& [key, value] : o) {
        int line = r.lineOf(value, tline);
        if (key == "frameRate") {
            double f = r.number(value, key, line);
            if (f <= 0 || f > 1000) r.fail(line, "\"frameRate\" must be in (0, 1000]");
            out.frameRate = static_cast<float>(f);
        } else if (key == "animations") {
            // Remembers the names seen so far. Rejecting a repeat makes findAnimation()
            // unambiguous.
            std::set<std::string> names;
            for (const auto& av : r.array(value, key, line)) {
                int aline = r.lineOf(av, line);
                const auto& ao = r.object(av, "an animation", aline);
                aline = r.lineOfObject(ao, aline);
                AnimationDesc a;
                // Separate flags are needed because 0 is a valid frame and can't mean "not given".
                bool hasStart = false, hasEnd = false;
                for (const auto& [ak, avv] : ao) {
                    int l = r.lineOf(avv, aline);
                    if (ak == "name")
                        a.name = r.string(avv, ak, l);
                    else if (ak == "start") {
                        a.start = r.integer(avv, ak, l, 0, 10000000L);
                        hasStart = true;
                    } else if (ak == "end") {
                        a.end = r.integer(avv, ak, l, 0, 10000000L);
                        hasEnd = true;
                    } else
                        r.fail(l, "unknown key \"" + ak + "\" in an animation");
                }
                if (a.name.empty() || !hasStart || !hasEnd)
                    r.fail(aline, "an animation needs \"name\", \"start\" and \"end\"");
                // Equal start and end are allowed, which gives a range of a single frame.
                if (a.end < a.start) r.fail(aline, "animation \"" + a.name + "\" ends before it starts");
                if (!names.insert(a.name).second) r.fail(aline, "animation \"" + a.name + "\" defined twice");
                out.animations.push_back(a);
            }
        } else if (key == "tracks") {
            for (const auto& tv : r.array(value, key, line)) {
                int trl = r.lineOf(tv, line);
                const auto& to = r.object(tv, "a track", trl);
                TimelineTrack t;
                t.line = r.lineOfObject(to, trl);
                bool hasProperty = false;
                // Held back until the loop is over: "keys" sorts before "property", yet a
                // keyframe's value can't be decoded until the property is known.
                const picojson::value* keys = nullptr;
                for (const auto& [tk, tvv] : to) {
                    int l = r.lineOf(tvv, t.line);
                    if (tk == "node")
                        t.node = r.string(tvv, tk, l);
                    else if (tk == "property") {
                        t.property = readProperty(r, tvv, l);
                        hasProperty = true;
                    } else if (tk == "keys")
                        keys = &tvv;
                    else
                        r.fail(l, "unknown key \"" + tk + "\" in a track");
                }
                if (!hasProperty || keys == nullptr)
                    r.fail(t.line, "a track needs \"property\" and \"keys\"");
                // The keys array has a line of its own. Faults that concern the keys as a whole,
                // such as an empty list or a repeated frame, are reported there.
                int kl = r.lineOf(*keys, t.line);
                for (const auto& kv : r.array(*keys, "keys", kl)) {
                    int kvl = r.lineOf(kv, kl);
                    const auto& ko = r.object(kv, "a keyframe", kvl);
                    kvl = r.lineOfObject(ko, kvl);
                    Keyframe key;
                    bool hasFrame = false, hasValue = false;
                    for (const auto& [kk, kvv] : ko) {
                        int l = r.lineOf(kvv, kvl);
                        if (kk == "frame") {
                            key.frame = r.integer(kvv, kk, l, 0, 10000000L);
                            hasFrame = true;
                        } else if (kk == "tween")
                            key.tween = r.boolean(kvv, kk, l);
                        else if (kk == "value") {
                            hasValue = true;
                            // The property decides the form: two numbers for a position, one or
                            // two for a scale, three bytes for a colour, text for a sprite frame
                            // or an event. Numbers go into value and text into text.
                            switch (t.property) {
                                case TrackProperty::Position:
                                    setPair(key.value, r.pair(kvv, kk, l));
                                    break;
                                case TrackProperty::Scale:
                                    setPair(key.value, r.pairOrNumber(kvv, kk, l));
                                    break;
                                case TrackProperty::Color: {
                                    Rgb c = r.rgb(kvv, kk, l);
                                    key.value = {float(c[0]), float(c[1]), float(c[2])};
                                    break;
                                }
                                case TrackProperty::SpriteFrame:
                                case TrackProperty::Event:
                                    key.text = r.string(kvv, kk, l);
                                    if (key.text.empty()) r.fail(l, "\"value\" must not be empty");
                                    break;
                                case TrackProperty::Rotation:
                                    key.value[0] = static_cast<float>(r.number(kvv, kk, l));
                                    break;
                                case TrackProperty::Opacity:
                                    key.value[0] = static_cast<float>(r.integer(kvv, kk, l, 0, 255));
                                    break;
                                case TrackProperty::Visible:
                                    // Visibility is stored as 1 or 0, so it shares the numeric
                                    // value with the other properties.
                                    key.value[0] = r.boolean(kvv, kk, l) ? 1.f : 0.f;
                                    key.tween = false;
                                    break;
                            }
                        } else
                            r.fail(l, "unknown key \"" + kk + "\" in a keyframe");
                    }
                    if (!hasFrame || !hasValue) r.fail(kvl, "a keyframe needs \"frame\" and \"value\"");
                    // Set after the loop so that it overrides a "tween": true in the file. There
                    // is nothing between two names or two on/off states, so these keys hold until
                    // the next one.
                    if (t.property == TrackProperty::Visible || t.property == TrackProperty::SpriteFrame ||
                        t.property == TrackProperty::Event)
                        key.tween = false;
                    t.keys.push_back(key);
                }
                if (t.keys.empty()) r.fail(kl, "a track needs at least one keyframe");
                // Keys may stand in any order in the file, but keyAt() and evaluate() search by
                // frame and need them sorted. Once sorted, equal frames are neighbours, so one
                // pass finds repeats; without that check evaluate() could divide by zero.
                std::stable_sort(t.keys.begin(), t.keys.end(),
                                 [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
                for (std::size_t i = 1; i < t.keys.size(); ++i)
                    if (t.keys[i].frame == t.keys[i - 1].frame)
                        r.fail(kl, "two keyframes at frame " + std::to_string(t.keys[i].frame));
                // A path that runs into a File node counts as found, because the nodes behind it
                // belong to another document.
                bool throughFile = false;
                if (resolvePath(root, t.node, &throughFile) == nullptr)
                    r.fail(t.line, "track node \"" + t.node + "\" is not in the tree");
                out.tracks.push_back(std::move(t));
            }
        } else {
            r.fail(line, "unknown key \"" + key + "\" in the timeline");
        }
    }
}

}  // namespace

// The pointer refers to a string in the static table, so it stays valid and must not be freed.
// "Panel" is skipped to make Layout's name the canonical one.
const char* nodeKindName(NodeKind kind) {
    for (const auto& [name, k] : kindTable())
        if (k == kind && name != "Panel") return name.c_str();
    return "?";
}

const char* trackPropertyName(TrackProperty property) {
    for (const auto& [name, p] : propertyTable())
        if (p == property) return name.c_str();
    return "?";
}

// The result points into animations and is void once that vector changes. Null means there is no
// such name.
const AnimationDesc* TimelineDesc::findAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Returns null on failure, with the message in error and the line in errorLine, where 0 means that
// no line is known. Both pointers may be null. The text needs no terminating zero, since size
// bounds the reading.
std::shared_ptr<const SceneDocument> SceneDocument::parse(const char* data, std::size_t size,
                                                          std::string* error, int* errorLine) {
    std::string sink;
    int lineSink = 0;
    if (error == nullptr) error = &sink;
    if (errorLine == nullptr) errorLine = &lineSink;
    error->clear();
    *errorLine = 0;
    if (data == nullptr || size == 0) {
        *error = "empty document";
        return nullptr;
    }
    try {
        LineMap lines;
        picojson::value top;
        LineContext ctx(&top, kMaxDepth, &lines);
        std::string perr;
        // Returns the position where the JSON value ended, which may lie before the end of the
        // data; what follows is examined below.
        const char* end = picojson::_parse(ctx, data, data + size, &perr);
        if (!perr.empty()) {
            // picojson: "syntax error at line N near: ..."
            int line = 0;
            auto at = perr.find("line ");
            if (at != std::string::npos) line = std::atoi(perr.c_str() + at + 5);
            *errorLine = line;
            *error = perr;
            return nullptr;
        }
        int line = 1;
        // Counts the lines inside the document first, so that stray text after it is reported at
        // its true line. White space after the document is accepted.
        for (const char* p = data; p < end; ++p)
            if (*p == '\n') ++line;
        for (const char* p = end; p < data + size; ++p) {
            if (*p == '\n')
                ++line;
            else if (*p != ' ' && *p != '\t' && *p != '\r') {
                *errorLine = line;
                *error = "text after the document";
                return nullptr;
            }
        }
        // From here on, faults are thrown. top and lines live to the end of this block, and top
        // must not be copied or changed meanwhile, since the line lookup goes by its addresses.
        Reader r(lines);
        auto doc = std::make_shared<SceneDocument>();
        const auto& o = r.object(top, "the document", 1);
        int docLine = r.lineOfObject(o, 1);
        // The loop just notes where these two are. Reading them afterwards puts the tree first and
        // lets a missing root be reported before the timeline is looked at.
        const picojson::value* rootValue = nullptr;
        const picojson::value* timelineValue = nullptr;
        for (const auto& [key, value] : o) {
            int l = r.lineOf(value, docLine);
            // "format" and "version" may be left out, but a wrong value is refused, and 1 is the
            // sole version accepted.
            if (key == "format") {
                if (r.string(value, key, l) != "gorble-scene")
                    r.fail(l, "\"format\" must be \"gorble-scene\"");
            } else if (key == "version") {
                doc->version_ = r.integer(value, key, l, 1, 1);
            } else if (key == "root") {
                rootValue = &value;
            } else if (key == "timeline") {
                timelineValue = &value;
            } else {
                r.fail(l, "unknown key \"" + key + "\" in the document");
            }
        }
        if (rootValue == nullptr) r.fail(docLine, "the document has no \"root\"");
        readNode(r, *rootValue, docLine, doc->root_, 0);
        if (timelineValue != nullptr) readTimeline(r, *timelineValue, docLine, doc->root_, doc->timeline_);
        return doc;
    } catch (const ParseError& e) {
        *errorLine = e.line;
        *error = e.message;
    } catch (const std::exception& e) {
        *error = e.what();
    }
    return nullptr;
}

// Finds the key in force at a frame without blending, which suits text values. Before the first
// key it returns that first key, and null for an empty track. The pointer refers into the track.
const Keyframe* SceneDocument::keyAt(const TimelineTrack& track, float frame) {
    const auto& keys = track.keys;
    if (keys.empty()) return nullptr;
    // Finds the first key after the frame and steps back one. The small margin absorbs rounding:
    // with keys at 0 and 10, frame 9.99995 already gives key 10, while 9.5 gives key 0.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame + 1e-4f,
                                 [](float f, const Keyframe& k) { return f < static_cast<float>(k.frame); });
    return next == keys.begin() ? &keys.front() : &*(next - 1);
}

// Blends linearly between the keys around frame and holds the end values outside them. An empty
// track gives zeros. The keys must be sorted with no frame repeated, as readTimeline() leaves
// them.
KeyValue SceneDocument::evaluate(const TimelineTrack& track, float frame) {
    const auto& keys = track.keys;
    if (keys.empty()) return {0.f, 0.f, 0.f};
    if (frame <= static_cast<float>(keys.front().frame)) return keys.front().value;
    if (frame >= static_cast<float>(keys.back().frame)) return keys.back().value;
    // The two returns above leave a frame strictly between the first and last key, so next is
    // neither begin() nor end() and both neighbours exist.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](float f, const Keyframe& k) { return f < static_cast<float>(k.frame); });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    // The earlier key's flag governs the whole stretch up to the next key, so its value holds and
    // then jumps.
    if (!a.tween) return a.value;
    // With value 0 at frame 10 and 100 at frame 20, frame 15 gives t = 0.5 and the result 50.
    float t = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
    KeyValue out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
    return out;
}

}  // namespace engine::ui

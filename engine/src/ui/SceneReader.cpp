/*
 * Builds live node trees from scene description files. load reads a file and hands back its parsed
 * document, reusing the cached parse while the bytes are unchanged. loadTree puts the file name on
 * a stack and passes the document's root to build, which creates the node, applies its properties
 * and recurses into the children. A description of kind File sends build back into loadTree, and
 * the stack is what stops cycles and excessive depth there. Timelines are created from the same
 * cached documents.
 */
#include "engine/ui/SceneReader.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "ReaderKinds.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"

namespace engine::ui {

namespace {

// Compared with the stack size before a file is loaded. With createNode(file) the outermost file
// takes one entry, so seven levels of embedded files fit below it.
constexpr std::size_t kMaxFileDepth = 8;  // embedded File nodes

using FileStack = std::vector<std::string>;  // files being loaded, outermost first

Color3B rgb(const Rgb& c) {
    return Color3B(c[0], c[1], c[2]);
}
Vec2 vec(const Pair& p) {
    return Vec2(p[0], p[1]);
}
// A frame name takes precedence over a texture. The ImageView case picks the name to load by the
// same test, so the two must stay in step.
TextureResType resType(const SceneNodeDesc& d) {
    return d.frame.empty() ? TextureResType::Local : TextureResType::Plist;
}

// Fields missing from the description leave the widget's own setting alone.
void applyWidget(Widget* w, const SceneNodeDesc& d) {
    if (d.enabled) w->setEnabled(*d.enabled);
    if (d.bright) w->setBright(*d.bright);
    if (d.touchEnabled) w->setTouchEnabled(*d.touchEnabled);
    if (d.swallowTouches) w->setSwallowTouches(*d.swallowTouches);
}

// Clipping is written unconditionally and so replaces whatever the widget set up for itself, while
// the opacity counts only when a background colour is given.
void applyLayout(Layout* l, const SceneNodeDesc& d) {
    l->setClippingEnabled(d.clipping);
    if (d.backgroundColor) {
        l->setBackGroundColor(rgb(*d.backgroundColor));
        l->setBackGroundColorOpacity(static_cast<uint8_t>(d.backgroundOpacity));
    }
    if (!d.texture.empty()) l->setBackGroundImage(d.texture);
}

// Sets only what is specific to the kind; build adds the shared properties afterwards. A null
// result makes build give up the node together with its children.
Node* makeNode(const SceneNodeDesc& d) {
    switch (d.kind) {
        case NodeKind::Node:
            return Node::create();
        case NodeKind::Sprite:
            return makeSprite(d);
        case NodeKind::LayerColor:
            return makeLayerColor(d);
        case NodeKind::LayerGradient:
            return makeLayerGradient(d);
        case NodeKind::ImageView: {
            auto* v = ImageView::create();
            if (v && !(d.texture.empty() && d.frame.empty()))
                v->loadTexture(d.frame.empty() ? d.texture : d.frame, resType(d));
            return v;
        }
        case NodeKind::Button: {
            auto* b = Button::create();
            if (!b) return nullptr;
            b->loadTextures(d.normal, d.pressed, d.disabled);
            b->setTitleText(d.text);
            b->setTitleFontName(d.font);
            b->setTitleFontSize(d.fontSize);
            b->setTitleColor(rgb(d.textColor));
            return b;
        }
        case NodeKind::Text:
        case NodeKind::TextBMFont:
        case NodeKind::TextField: {
            // The casts give the conditional one result type, since TextBMFont* and TextField* do
            // not convert to each other.
            Text* t = d.kind == NodeKind::Text         ? Text::create()
                      : d.kind == NodeKind::TextBMFont ? static_cast<Text*>(TextBMFont::create())
                                                       : static_cast<Text*>(TextField::create());
            if (!t) return nullptr;
            // For a bitmap font d.font is the font file and fontSize is not used.
            if (d.kind == NodeKind::TextBMFont) {
                static_cast<TextBMFont*>(t)->setFntFile(d.font);
            } else {
                t->setFontName(d.font);
                t->setFontSize(d.fontSize);
            }
            t->setTextColor(Color4B(rgb(d.textColor), 255));
            if (d.areaSize) t->setTextAreaSize(Size((*d.areaSize)[0], (*d.areaSize)[1]));
            // A maxLength of zero or less turns the limit off. Limit and placeholder are in place
            // before setString runs below.
            if (auto* f = dynamic_cast<TextField*>(t)) {
                f->setPlaceHolder(d.placeholder);
                f->setMaxLengthEnabled(d.maxLength > 0);
                f->setMaxLength(d.maxLength);
            }
            t->setString(d.text);
            return t;
        }
        case NodeKind::Slider: {
            auto* s = Slider::create();
            if (!s) return nullptr;
            s->loadBarTexture(d.bar);
            s->loadProgressBarTexture(d.progressBar);
            s->loadSlidBallTextures(d.ball);
            // The slider takes whole percents: 42.5 becomes 43 and 150 becomes 100. Clamping comes
            // first because lround has no defined result for NaN.
            s->setPercent(static_cast<int>(std::lround(clampPercentValue(d.percent))));
            return s;
        }
        case NodeKind::CheckBox: {
            auto* c = CheckBox::create();
            if (!c) return nullptr;
            c->loadTextures(d.background, d.cross);
            c->setSelected(d.selected);
            return c;
        }
        case NodeKind::Layout: {
            auto* l = Layout::create();
            if (l) applyLayout(l, d);
            return l;
        }
        case NodeKind::ListView:
        case NodeKind::PageView: {
            // A page view shares the layout setup, but direction and item margin from the
            // description reach list views only.
            ListView* l = d.kind == NodeKind::ListView ? ListView::create() : PageView::create();
            if (!l) return nullptr;
            applyLayout(l, d);
            if (d.kind == NodeKind::ListView) {
                // Every value other than "horizontal", an empty one included, means vertical.
                l->setDirection(d.direction == "horizontal" ? ScrollView::Direction::Horizontal
                                                            : ScrollView::Direction::Vertical);
                l->setItemsMargin(d.itemMargin);
            }
            return l;
        }
        case NodeKind::LoadingBar: {
            auto* b = LoadingBar::create();
            if (!b) return nullptr;
            b->loadTexture(d.texture);
            b->setPercent(d.percent);
            b->setDirection(d.direction == "right" ? LoadingBar::Direction::Right
                                                   : LoadingBar::Direction::Left);
            return b;
        }
        case NodeKind::ProgressTimer: {
            auto* p = ProgressTimer::create(d.texture);
            if (!p) return nullptr;
            p->setType(d.type == "bar" ? ProgressTimer::Type::Bar : ProgressTimer::Type::Radial);
            p->setPercentage(d.percent);
            return p;
        }
        case NodeKind::Particle:
            return ParticleSystem::create(d.texture, d.emissionRate, d.life, d.maxParticles, d.duration);
        case NodeKind::File:
            return nullptr;  // handled by the caller
    }
    // Reached only when kind matches none of the cases. Without a default label the compiler can
    // warn about an enumerator that has no case.
    return nullptr;
}

// With embeddedRoot set, n is the root of another file and already carries that file's properties.
// An empty name or a tag of -1 then keeps the file's own value: a File node with no name and tag 7
// changes just the tag. Position, scale, rotation, visibility, opacity, colour and z orders are
// overwritten regardless.
void applyCommon(Node* n, const SceneNodeDesc& d, bool embeddedRoot) {
    if (!embeddedRoot || !d.name.empty()) n->setName(d.name);
    if (!embeddedRoot || d.tag != -1) n->setTag(d.tag);
    if (d.size) n->setContentSize(Size((*d.size)[0], (*d.size)[1]));
    if (d.anchor) n->setAnchorPoint(vec(*d.anchor));
    n->setPosition(vec(d.position));
    n->setScale(d.scale[0], d.scale[1]);
    n->setRotation(d.rotation);
    n->setVisible(d.visible);
    n->setOpacity(static_cast<uint8_t>(d.opacity));
    n->setColor(rgb(d.color));
    if (d.cascadeOpacity) n->setCascadeOpacityEnabled(*d.cascadeOpacity);
    if (d.cascadeColor) n->setCascadeColorEnabled(*d.cascadeColor);
    n->setLocalZOrder(d.zOrder);
    n->setGlobalZOrder(d.globalZOrder);
}

// Declared ahead because build and loadTree call each other.
Node* loadTree(const std::string& file, FileStack& stack);

// Children listed under a File node are added to the embedded root, after those the file itself
// brought along.
Node* build(const SceneNodeDesc& d, FileStack& stack) {
    Node* n = nullptr;
    bool embedded = false;
    if (d.kind == NodeKind::File) {
        // The stack holds only the files on the path down to this node, so the same file used
        // twice side by side is no cycle. Names are compared as written.
        bool cycle = std::find(stack.begin(), stack.end(), d.file) != stack.end();
        n = !cycle && stack.size() < kMaxFileDepth ? loadTree(d.file, stack) : nullptr;
        if (n == nullptr) {
            Log::instance().write(
                LogPriority::Error, "engine",
                format(
                    "scene file \"%s\" not embedded (missing, broken, embedding itself or nested too deep)",
                    d.file.c_str()));
            // An empty node stands in for the file, so the position, name and children given here
            // still take effect. embedded stays false, and name and tag are applied as they are.
            n = Node::create();
        } else {
            embedded = true;
        }
    } else {
        n = makeNode(d);
    }
    if (n == nullptr) return nullptr;
    applyCommon(n, d, embedded);
    if (auto* w = dynamic_cast<Widget*>(n)) applyWidget(w, d);
    for (const SceneNodeDesc& c : d.children) {
        Node* child = build(c, stack);
        // A child that could not be created is skipped and its siblings are still built.
        if (child) n->addChild(child, c.zOrder);
    }
    return n;
}

// A document is a function of the bytes read (after the read filter) alone: a file read again
// with the same bytes (sixty orbs of one file, a popup opened again) is not parsed again, and a
// file whose bytes changed is.
struct ParsedFile {
    Data bytes;
    std::shared_ptr<const SceneDocument> document;
};

std::unordered_map<std::string, ParsedFile>& parsedFiles() {
    static auto* files = new std::unordered_map<std::string, ParsedFile>();  // never destroyed
    return *files;
}

// The file is read on every call; the cache saves only the parsing. On failure the result is null
// and error receives the logged text without its prefix; on success error is not touched.
std::shared_ptr<const SceneDocument> load(const std::string& file, std::string* error) {
    std::string sink;
    if (error == nullptr) error = &sink;
    Data data = FileUtils::getInstance()->getDataFromFile(file);
    if (data.isNull()) {
        *error = file + ": cannot be read";
        Log::instance().write(LogPriority::Error, "engine", "scene file " + *error);
        return nullptr;
    }
    auto known = parsedFiles().find(file);
    if (known != parsedFiles().end() && known->second.bytes == data) return known->second.document;
    std::string message;
    int line = 0;
    auto doc =
        SceneDocument::parse(reinterpret_cast<const char*>(data.getBytes()), data.getSize(), &message, &line);
    if (!doc) {
        *error = file + ":" + std::to_string(line) + ": " + message;
        Log::instance().write(LogPriority::Error, "engine", "scene file " + *error);
        // Bytes that no longer parse also drop the earlier document, whereas a failed read above
        // leaves the entry in place. The iterator is still valid because nothing was inserted
        // since find.
        if (known != parsedFiles().end()) parsedFiles().erase(known);
        return doc;
    }
    // Replaces an outdated entry. Holders of the old document keep it alive through their own
    // shared_ptr.
    parsedFiles()[file] = ParsedFile{std::move(data), doc};
    return doc;
}

// The local doc keeps the document alive while build walks references into it, even if the cache
// entry is replaced meanwhile. Push and pop enclose build so that the stack always equals the
// current path.
Node* loadTree(const std::string& file, FileStack& stack) {
    auto doc = load(file, nullptr);
    if (!doc) return nullptr;
    stack.push_back(file);
    Node* n = build(doc->root(), stack);
    stack.pop_back();
    return n;
}

}  // namespace

// NaN is tested first because both comparisons are false for it and it would otherwise pass
// through. -5 gives 0 and 150 gives 100.
float clampPercentValue(float p) {
    return std::isnan(p) ? 0.f : (p < 0.f ? 0.f : (p > 100.f ? 100.f : p));
}

std::shared_ptr<const SceneDocument> SceneReader::loadDocument(const std::string& file, std::string* error) {
    return load(file, error);
}

Node* SceneReader::createNode(const std::string& file) {
    FileStack stack;
    return loadTree(file, stack);
}

// No file name is known here, so the stack starts empty and a file embedding itself is noticed one
// level later than with createNode(file).
Node* SceneReader::createNode(const SceneDocument& document) {
    FileStack stack;
    return build(document.root(), stack);
}

// Uses the same cached document as createNode(file) as long as the bytes on disk have not changed.
ActionTimeline* SceneReader::createTimeline(const std::string& file) {
    auto doc = load(file, nullptr);
    return doc ? ActionTimeline::create(doc) : nullptr;
}

}  // namespace engine::ui

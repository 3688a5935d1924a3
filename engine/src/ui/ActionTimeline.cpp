/*
 * Plays keyframe animations from a shared scene document on a target node and the nodes below it.
 * play() selects a named frame range, step() moves frame_ on with time, apply() writes the track
 * values to the nodes, and fireEvents() then runs the callbacks for the frames passed. A callback
 * may start another animation or drop the target, so playSerial_ and the target are checked after
 * each one and an outdated run is abandoned.
 */
#include "engine/ui/ActionTimeline.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/ui/ImageView.h"

namespace engine::ui {

namespace {

// Walks child names separated by slashes: body/arm gives the child arm of the child body. An empty
// path gives the start node itself, and a name that is not found gives null.
Node* resolve(Node* from, const std::string& path) {
    Node* n = from;
    std::size_t pos = 0;
    while (n != nullptr && pos < path.size()) {
        std::size_t slash = path.find('/', pos);
        std::size_t len = slash == std::string::npos ? std::string::npos : slash - pos;
        n = n->getChildByName(path.substr(pos, len));
        pos = slash == std::string::npos ? path.size() : slash + 1;
    }
    return n;
}

// A picture key: a sprite frame when the frame cache has the name, else a file.
void showPicture(Node* n, const std::string& name) {
    const bool isFrame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(n)) {
        if (!isFrame || !sprite->setSpriteFrame(name)) sprite->setTexture(name);
    } else if (auto* image = dynamic_cast<ImageView*>(n)) {
        image->loadTexture(name, isFrame ? TextureResType::Plist : TextureResType::Local);
    }
}

// Rounds and clamps to 0..255: 254.6 gives 255 and -3 gives 0. Casting a float outside the range
// straight to a byte would be undefined.
uint8_t toByte(float v) {
    float r = std::round(v);
    return static_cast<uint8_t>(r < 0.f ? 0.f : (r > 255.f ? 255.f : r));
}

// Keeps the timeline and its node alive while callbacks run: one may remove the timeline,
// play again or free the node.
class KeepAlive {
public:
    KeepAlive(Ref* timeline, Ref* node) : timeline_(timeline), node_(node) {
        timeline_->retain();
        if (node_) node_->retain();
    }
    ~KeepAlive() {
        if (node_) node_->release();
        timeline_->release();
    }
    // An implicit copy would release references it never took.
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* timeline_;
    Ref* node_;
};

}  // namespace

ActionTimeline* ActionTimeline::create(std::shared_ptr<const SceneDocument> document) {
    if (!document) return nullptr;
    auto* t = new (std::nothrow) ActionTimeline();
    if (!t) return nullptr;
    t->document_ = std::move(document);
    t->autorelease();
    return t;
}

float ActionTimeline::getFrameRate() const {
    return document_->timeline().frameRate;
}

// The small offset absorbs rounding in the summed frame: 11.99995 counts as frame 12, not 11.
int ActionTimeline::getCurrentFrame() const {
    return static_cast<int>(std::floor(frame_ + 1e-4f));
}

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const {
    return document_->timeline().findAnimation(name) != nullptr;
}

// Shows the first frame at once instead of waiting for a step, and fires the events of that frame
// here, because step() leaves out the frame it starts from. An unknown name returns false and
// leaves the current animation as it was.
bool ActionTimeline::play(const std::string& name, bool loop) {
    const AnimationDesc* a = document_->timeline().findAnimation(name);
    if (a == nullptr) return false;
    current_ = name;
    start_ = a->start;
    end_ = a->end;
    loop_ = loop;
    frame_ = static_cast<float>(start_);
    playing_ = true;
    hasFrame_ = true;
    // Tells a run of callbacks further up the stack that it is out of date.
    ++playSerial_;
    apply(frame_);
    if (target_) {
        KeepAlive hold(this, target_);
        fireEvents(frame_, frame_, true);
    }
    return true;
}

void ActionTimeline::addFrameCallFunc(int frame, const std::string& name, std::function<void()> callback) {
    if (callback) frameCalls_.push_back({frame, name, std::move(callback)});
}

void ActionTimeline::removeFrameCallFunc(const std::string& name) {
    frameCalls_.erase(std::remove_if(frameCalls_.begin(), frameCalls_.end(),
                                     [&](const FrameCall& c) { return c.name == name; }),
                      frameCalls_.end());
}

void ActionTimeline::removeFrameCallFunc(int frame, const std::string& name) {
    frameCalls_.erase(std::remove_if(frameCalls_.begin(), frameCalls_.end(),
                                     [&](const FrameCall& c) { return c.frame == frame && c.name == name; }),
                      frameCalls_.end());
}

// Runs one callback and returns whether the caller may go on. The answer is false if the callback
// led to play() or gotoFrameAndPause(), which raise the serial, or if the target is gone.
bool ActionTimeline::guardedCall(const std::function<void()>& fn) {
    // the caller holds this timeline and its node (KeepAlive) for the whole run of callbacks
    const unsigned serial = playSerial_;
    fn();
    return serial == playSerial_ && target_ != nullptr;
}

// Fires track events and frame calls between two frames. Unless inclusive is set, the start is
// left out because it was handled before: going from 3 to 5 fires frames 4 and 5. Everything due
// is gathered before the first call, since a callback may add or remove entries in frameCalls_
// while it would be walked. Returns false if the run was cut short.
bool ActionTimeline::fireEvents(float from, float to, bool inclusive) {
    if (target_ == nullptr) return true;
    auto inRange = [&](int frame) {
        const float f = static_cast<float>(frame);
        return (inclusive ? f >= from - 1e-4f : f > from + 1e-4f) && f <= to + 1e-4f;
    };
    struct Due {
        int frame;
        std::size_t order;
        std::function<void()> call;
    };
    std::vector<Due> due;
    const auto& tracks = document_->timeline().tracks;
    for (const TimelineTrack& track : tracks) {
        if (track.property != TrackProperty::Event || !frameEventCallback_) continue;
        for (const Keyframe& key : track.keys) {
            if (!inRange(key.frame)) continue;
            std::string name = key.text, path = track.node;
            due.push_back({key.frame, due.size(), [this, name, path] {
                               // The callback is tested and the node looked up at call time, as an
                               // earlier callback in the run may have cleared the one or moved the
                               // other.
                               if (frameEventCallback_) frameEventCallback_(name, resolve(target_, path));
                           }});
        }
    }
    for (const FrameCall& c : frameCalls_)
        if (inRange(c.frame)) due.push_back({c.frame, due.size(), c.callback});
    // Calls run by frame; within a frame, track events come before frame calls, each in the order
    // gathered.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.frame < b.frame; });
    for (const Due& d : due)
        if (!guardedCall(d.call)) return false;
    return true;
}

// Shows a frame without firing its events; a negative one becomes 0. Clearing current_ makes
// resume() do nothing until the next play().
void ActionTimeline::gotoFrameAndPause(int frame) {
    playing_ = false;
    ++playSerial_;
    current_.clear();
    frame_ = static_cast<float>(frame < 0 ? 0 : frame);
    hasFrame_ = true;
    apply(frame_);
}

void ActionTimeline::resume() {
    if (!current_.empty() && frame_ < static_cast<float>(end_) + 1e-4f) playing_ = true;
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // play() or gotoFrameAndPause() may have chosen a frame before there was a target, when
    // apply() does nothing, so it is shown now.
    if (hasFrame_) apply(frame_);
}

void ActionTimeline::apply(float frame) {
    if (target_ == nullptr) return;
    const auto& tracks = document_->timeline().tracks;
    shownPicture_.resize(tracks.size(), nullptr);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TimelineTrack& track = tracks[i];
        if (track.property == TrackProperty::Event) continue;
        // Looked up afresh on each call because children may come and go; a track whose node is
        // absent is skipped.
        Node* n = resolve(target_, track.node);
        if (n == nullptr) continue;
        if (track.property == TrackProperty::SpriteFrame) {
            // swap the picture only when the key in force changes
            const Keyframe* key = SceneDocument::keyAt(track, frame);
            if (key && key != shownPicture_[i]) showPicture(n, key->text);
            // Null is stored too, so a key shows its picture again after a frame where no key was
            // in force.
            shownPicture_[i] = key;
            continue;
        }
        KeyValue v = SceneDocument::evaluate(track, frame);
        switch (track.property) {
            case TrackProperty::Position:
                n->setPosition(Vec2(v[0], v[1]));
                break;
            case TrackProperty::Scale:
                n->setScale(v[0], v[1]);
                break;
            case TrackProperty::Rotation:
                n->setRotation(v[0]);
                break;
            case TrackProperty::Opacity:
                n->setOpacity(toByte(v[0]));
                break;
            case TrackProperty::Visible:
                n->setVisible(v[0] >= 0.5f);
                break;
            case TrackProperty::Color:
                n->setColor(Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2])));
                break;
            // Not reached, as both kinds were dealt with before the switch.
            case TrackProperty::SpriteFrame:
            case TrackProperty::Event:
                break;
        }
    }
}

void ActionTimeline::step(float dt) {
    if (!playing_ || target_ == nullptr) return;
    KeepAlive hold(this, target_);
    const float end = static_cast<float>(end_);
    const float from = frame_;
    // At 30 frames per second and speed 1, a dt of 0.1 moves three frames on.
    frame_ += dt * getFrameRate() * timeSpeed_;
    bool reachedEnd = frame_ >= end - 1e-4f;
    if (!reachedEnd) {
        apply(frame_);
        fireEvents(from, frame_, false);
        return;
    }
    if (loop_) {
        float length = end - static_cast<float>(start_);
        float over = frame_ - end;
        // Carries the overshoot into the next round: in a range of 0 to 20, frame 23 becomes 3 and
        // 47 becomes 7, as fmod drops whole rounds. A range without length stays at its start,
        // which also keeps fmod from dividing by zero.
        frame_ = static_cast<float>(start_) + (length > 0.f ? std::fmod(std::fmax(over, 0.f), length) : 0.f);
        apply(end);  // the last frame is shown on the tick that reaches it
        const float next = frame_;
        // After false the timeline may already be playing something else, so the rest of this
        // round must not fire.
        if (!fireEvents(from, end, false)) return;
        if (lastFrameCallback_ && !guardedCall(lastFrameCallback_)) return;
        // the loop's first frames reached in the same tick
        if (length > 0.f) fireEvents(static_cast<float>(start_), next, true);
        return;
    } else {
        frame_ = end;
        // Stopped before the callbacks run; doing it afterwards would undo a play() made by one of
        // them.
        playing_ = false;
        apply(end);
        if (!fireEvents(from, end, false)) return;
    }
    if (lastFrameCallback_) guardedCall(lastFrameCallback_);
}

}  // namespace engine::ui

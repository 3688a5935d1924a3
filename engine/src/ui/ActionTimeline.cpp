#include "engine/ui/ActionTimeline.h"

#include <cmath>
#include <new>

#include "engine/scene/Node.h"

namespace engine::ui {

namespace {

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

int ActionTimeline::getCurrentFrame() const {
    return static_cast<int>(std::floor(frame_ + 1e-4f));
}

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const {
    return document_->timeline().findAnimation(name) != nullptr;
}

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
    apply(frame_);
    return true;
}

void ActionTimeline::gotoFrameAndPause(int frame) {
    playing_ = false;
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
    if (hasFrame_) apply(frame_);
}

void ActionTimeline::apply(float frame) {
    if (target_ == nullptr) return;
    for (const TimelineTrack& track : document_->timeline().tracks) {
        Node* n = resolve(target_, track.node);
        if (n == nullptr) continue;
        Pair v = SceneDocument::evaluate(track, frame);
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
            case TrackProperty::Opacity: {
                float o = std::round(v[0]);
                n->setOpacity(static_cast<uint8_t>(o < 0.f ? 0.f : (o > 255.f ? 255.f : o)));
                break;
            }
            case TrackProperty::Visible:
                n->setVisible(v[0] >= 0.5f);
                break;
        }
    }
}

void ActionTimeline::step(float dt) {
    if (!playing_ || target_ == nullptr) return;
    const float end = static_cast<float>(end_);
    frame_ += dt * getFrameRate() * timeSpeed_;
    bool reachedEnd = frame_ >= end - 1e-4f;
    if (!reachedEnd) {
        apply(frame_);
        return;
    }
    if (loop_) {
        float length = end - static_cast<float>(start_);
        float over = frame_ - end;
        frame_ = static_cast<float>(start_) + (length > 0.f ? std::fmod(std::fmax(over, 0.f), length) : 0.f);
        apply(end);  // the last frame is shown on the tick that reaches it
    } else {
        frame_ = end;
        playing_ = false;
        apply(end);
    }
    if (lastFrameCallback_) {
        // The callback may replace itself, play again or free the node; keep both alive.
        auto callback = lastFrameCallback_;
        retain();
        Node* target = target_;
        target->retain();
        callback();
        target->release();
        release();
    }
}

}  // namespace engine::ui

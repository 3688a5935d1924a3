/*
 * Builds the sprites of a chain from a list of points, all in init(): segmentOf turns two
 * neighbouring points into a placement, and init stretches one picture over it. A changed chain
 * needs a new DrawLine, since nothing here moves existing segments.
 */
#include "Field/DrawLine.h"

#include <cmath>

#include "Base/create_func.h"
#include "Csb/CSDigestLayers.h"
#include "engine/scene/ActionInstant.h"

bool ChainDot::init() {
    if (!engine::Sprite::init()) return false;
    if (picture_)
        setTexture(picture_);
    else
        setTexture("chain/chain_dot.png");
    return true;
}

bool DrawLine::segmentOf(const engine::Vec2& q, const engine::Vec2& p, Segment* out) {
    const double dx = static_cast<double>(p.x) - q.x;
    const double dy = static_cast<double>(p.y) - q.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that NaN is refused too; it also keeps the division below from a
    // zero length.
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    const float a = std::acos(static_cast<float>(dx / length));
    const double degrees = static_cast<double>(a) * 180.0 / M_PI;
    // acos gives 0 to 180 degrees whatever the sign of dy, so dy picks the half. Straight up gives
    // 90 and becomes 270; straight down stays 90.
    out->rotation = static_cast<float>(p.y - q.y < 0.f ? degrees : 360.0 - degrees);
    out->middle = engine::Vec2((q.x + p.x) * 0.5f, (q.y + p.y) * 0.5f);
    out->length = length;
    return true;
}

bool DrawLine::init() {
    if (!engine::Sprite::init()) return false;
    engine::Vec2 q(0.f, 0.f);
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const engine::Vec2& p = points_[i];
        Segment segment;
        if (!(q.x == 0.f && q.y == 0.f) && segmentOf(q, p, &segment)) {
            engine::Sprite* line = pictures_.line ? engine::Sprite::createWithTexture(pictures_.line)
                                                  : engine::Sprite::create("chain/chain_line.png");
            if (line) {
                const float width = line->getContentSize().width;
                if (width > 0.f) line->setScaleX(static_cast<float>(segment.length / width));
                line->setRotation(segment.rotation);
                line->setPosition(segment.middle);
                // Segment i lies at 2i and dot i at 2i + 3, so a dot covers both segments that
                // meet there: dot 1 at 5 is above segments 1 and 2 at 2 and 4.
                addChild(line, static_cast<int>(2 * i));
            }
        }
        q = p;
        if (i + 1 < points_.size()) {
            if (ChainDot* dot = create_func<ChainDot>::create(pictures_.dot)) {
                dot->setPosition(p);
                addChild(dot, static_cast<int>(2 * i + 3));
            }
        }
    }
    return true;
}

void DrawLine::remove() {
    runAction(engine::RemoveSelf::create(true));
}

bool OrbFoodDigestLight::init() {
    if (!engine::Sprite::init()) return false;
    light_ = CSDigestOrbDigestionLight::create();
    if (light_) addChild(light_);
    return true;
}

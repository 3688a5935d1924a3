/*
 * Computes the mouth and balloon points once, in init, but the touch box from the current position
 * on each call. Moving the character therefore moves the box and leaves the two points where they
 * were.
 */
#include "Csb/CSGivingFoodChara.h"

#include "Base/create_func.h"
#include "engine/scene/Director.h"

CSGivingFoodChara* CSGivingFoodChara::create() {
    return create_func<CSGivingFoodChara>::create();
}

CSGivingFoodChara::CSGivingFoodChara() : CSCommonChara(0) {}

bool CSGivingFoodChara::init() {
    if (!CSCommonChara::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // In a 640 x 1000 window the mouth is at (330, 470) and the balloon at (320, 630).
    mouthPos_ = engine::Vec2(win.width * 0.5f + 10.f, win.height * 2.f / 5.f + 70.f);
    balloonPos_ = engine::Vec2(win.width * 0.5f, win.height * 2.f / 5.f + 230.f);
    setScale(0.5f);
    return true;
}

engine::Rect CSGivingFoodChara::getCsbRect() const {
    const engine::Vec2 at = getPosition();
    return engine::Rect(at.x - 100.f, at.y - 150.f, 200.f, 300.f);
}

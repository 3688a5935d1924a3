/*
 * Animates the story character by animation name or by story line, and shows or hides it as a line
 * asks. Both story methods read the line afresh by id and keep nothing between calls.
 */
#include "Csb/CSStoryChara.h"

#include "Base/create_func.h"
#include "Csb/StoryLine.h"

namespace {

constexpr float kStoryScale = 0.6f;

}  // namespace

CSStoryChara* CSStoryChara::create() {
    return create_func<CSStoryChara>::create();
}

CSStoryChara::CSStoryChara() : CSCommonChara(0) {}

bool CSStoryChara::init() {
    // Calls BaseCsb::init directly, passing over CSCommonChara::init, so the costume has to be set
    // here.
    if (!BaseCsb::init() || root_ == nullptr) return false;
    updateCharaCostume(0);
    setScale(kStoryScale);
    return true;
}

void CSStoryChara::playEat(std::function<void()> onEnd) {
    state_ = kCharaStateEat;
    // The next part starts from the previous part's end callback. The lambdas hold this, so the
    // character must outlive the chain; onEnd is copied inwards until the last part calls it.
    playAnimation("get_01", false, [this, onEnd = std::move(onEnd)] {
        playAnimation("get_02", false, [this, onEnd] {
            playAnimation("get_03", false, [onEnd] {
                if (onEnd) onEnd();
            });
        });
    });
}

void CSStoryChara::playAnimationWithAnimeName(const std::string& name, std::function<void()> onEnd) {
    if (name == "emo_joy") {
        playEmotionJoy(std::move(onEnd));
    } else if (name == "emo_anger") {
        playEmotionAnger(std::move(onEnd));
    } else if (name == "emo_sorrow") {
        playEmotionSorrow(std::move(onEnd));
    } else if (name == "emo_pout") {
        playPout(std::move(onEnd));
    } else if (name == "eat") {
        playEat(std::move(onEnd));
    } else if (name == "normal") {
        // A loop has no end to report, so "normal" drops onEnd, as does an unknown name; do not
        // wait on it for these.
        playLoop();
    }
}

void CSStoryChara::playAnimationWithStoryId(int storyId, std::function<void()>) {
    playAnimationWithAnimeName(StoryLine::read(storyId).chara_anime, nullptr);
}

bool CSStoryChara::changeShowHide(int storyId) {
    const std::string effect = StoryLine::read(storyId).scene_effect;
    if (effect == "show") {
        setVisible(true);
        return true;
    }
    if (effect == "hide") {
        setVisible(false);
        return false;
    }
    // The result is not the current visibility: after a "hide" line, a line without an effect
    // returns true while the character stays hidden.
    return true;
}

/*
 * Creates the digestion screen's layers and gives them a common way to reach nodes inside their
 * loaded scene. The calorie pop-up adds a cycle of its own: hidden after init, visible from playIn
 * until its "out" animation has ended.
 */
#include "Csb/CSDigestLayers.h"

#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "engine/ui/Text.h"

// The search starts at the loaded scene's root, not at this layer, so a path begins with a child
// of that root.
engine::Node* CSDigestCsb::findNode(std::initializer_list<const char*> path) const {
    return CsbNodes::at(root_, path);
}

CSDigestBgField* CSDigestBgField::create() {
    return create_func<CSDigestBgField>::create();
}
CSDigestBgOuter* CSDigestBgOuter::create() {
    return create_func<CSDigestBgOuter>::create();
}
CSDigestFeverBg* CSDigestFeverBg::create() {
    return create_func<CSDigestFeverBg>::create();
}
CSDigestFeverEdge* CSDigestFeverEdge::create() {
    return create_func<CSDigestFeverEdge>::create();
}
CSDigestFeverOuter* CSDigestFeverOuter::create() {
    return create_func<CSDigestFeverOuter>::create();
}
CSDigestFeverParticle* CSDigestFeverParticle::create() {
    return create_func<CSDigestFeverParticle>::create();
}
CSCommonWhiteCut* CSCommonWhiteCut::create() {
    return create_func<CSCommonWhiteCut>::create();
}
CSDigestOrbParticle* CSDigestOrbParticle::create() {
    return create_func<CSDigestOrbParticle>::create();
}
CSDigestOrbDigestionLight* CSDigestOrbDigestionLight::create() {
    return create_func<CSDigestOrbDigestionLight>::create();
}
CSDigestCalory* CSDigestCalory::create() {
    return create_func<CSDigestCalory>::create();
}

bool CSDigestCalory::init() {
    if (!CSDigestCsb::init()) return false;
    setVisible(false);
    return true;
}

void CSDigestCalory::playIn(const std::string& text) {
    setVisible(true);
    engine::Node* value = findNode({"Node_1", "Text_value"});
    // Without a matching text node the label is skipped and the animation still plays.
    if (auto* label = dynamic_cast<engine::ui::Text*>(value)) label->setString(text);
    playAnimation("in", false, nullptr);
}

void CSDigestCalory::playOut() {
    // Hiding waits for the end of the animation; done at once, it would make "out" invisible.
    playAnimation("out", false, [this] { setVisible(false); });
}

/*
 * Shows either a chain count or a free text in one balloon scene. The fixed unit word is set once
 * at set-up, while the count is written before each chain display. Chain displays track state_ and
 * isChainBalloon_; playNormal() touches neither.
 */
#include "Csb/CSDigestCharaBalloon.h"

#include <cstdio>

#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "DataModel/DAO/SqliteDAOTmpl.h"
#include "DataModel/Entity/DigestParameterEntity.h"
#include "DataModel/Entity/SystemWordEntity.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/ui/Text.h"

CSDigestCharaBalloon* CSDigestCharaBalloon::create() {
    return create_func<CSDigestCharaBalloon>::create();
}

bool CSDigestCharaBalloon::init() {
    if (!CSDigestCsb::init()) return false;
    setVisible(false);
    SystemWordEntity words;
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words);
    CsbNodes::setText(root_, {"chara_balloon_02", "combo", "combo_02"}, words.digest_chain_unit);
    return true;
}

void CSDigestCharaBalloon::playChain(int chainLength) {
    DigestParameterEntity digest;
    SqliteDAOTmpl<DigestParameterEntity>::getInstance()->getEntityDataById(1, digest);
    // The minimum itself counts: with a limit of 7, a chain of 6 returns here and one of 7 is
    // shown.
    if (chainLength < digest.limit_break_chain_count) return;
    isChainBalloon_ = false;
    updateChainCount(chainLength);
    setVisible(true);
    playChainIn();
}

void CSDigestCharaBalloon::playChainIn() {
    playAnimation("combo_in", false, nullptr);
    state_ = kStateChain;
}

void CSDigestCharaBalloon::playChainOut() {
    // state_ turns hidden at once but the flag only when the timeline ends, so in between the two
    // getters differ.
    playAnimation("combo_out", false, [this] { isChainBalloon_ = true; });
    state_ = kStateHidden;
}

void CSDigestCharaBalloon::updateChainCount(int chainLength) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", chainLength);
    CsbNodes::setText(root_, {"chara_balloon_02", "combo"}, text);
}

void CSDigestCharaBalloon::playNormal(const std::string& text) {
    setVisible(true);
    CsbNodes::setText(root_, {"chara_balloon_02", "normal"}, text);
    // The 5 seconds run from the start of "normal_in", not from its end.
    runAction(engine::Sequence::create(engine::CallFunc::create([this] { playNormalIn(); }),
                                       engine::DelayTime::create(5.f),
                                       engine::CallFunc::create([this] { playNormalOut(); })));
}

/*
 * Dresses a scene-file character and plays its timelines. A costume record is turned into a list
 * of layers, and each layer either hangs a new sprite on a node (hat, glasses) or swaps the
 * texture of a sprite already there (hair, body, eye). Every dressing first undoes the previous
 * one, using the sprite tag and the textures saved at the first dressing, so costumes can follow
 * each other in any order. The play methods pass a timeline name to the base class and, except for
 * the emotions, record a state.
 */
#include "Csb/CSCommonChara.h"

#include <algorithm>
#include <sstream>

#include "Base/SoundManager.h"
#include "Base/create_func.h"
#include "Manager/GameManager.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ActionInterval.h"

namespace {

const std::vector<std::string> kHatPath{"base", "head", "hat"};
const std::vector<std::string> kGlassesPath{"base", "head", "glasses"};
const std::vector<std::string> kFrontHairPath{"base", "head", "hair_front"};
const std::vector<std::string> kBackHairPath{"base", "hair_back"};
const std::vector<std::string> kBodyPath{"base", "body", "body_01"};
const std::vector<std::string> kEyePath{"base", "head", "eye_01"};

// The loops over this table run kRetexturedParts (4) times and use the same index for
// ownTextures_, so a part added here needs that constant raised too.
const std::vector<std::string>* const kRetextured[] = {&kFrontHairPath, &kBackHairPath, &kBodyPath,
                                                       &kEyePath};

// A name that stays inside the costume folder.
bool isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    // Compares whole parts between slashes: "a/../b.png" is refused at its second part, while
    // "a..b.png" passes.
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == "..") return false;
    return true;
}

}  // namespace

CSCommonChara* CSCommonChara::create(int costumeId) {
    return create_func<CSCommonChara>::create(costumeId);
}

CSCommonChara::CSCommonChara(int costumeId) : costumeId_(costumeId) {
    csbName_ = "csb/sd_chara/sd_02.csb";
}

CSCommonChara::~CSCommonChara() {
    // Balances the retain() of the first dressing. Entries stay null when no dressing took place
    // or the part was not a sprite with a texture.
    for (engine::Texture2D* texture : ownTextures_)
        if (texture) texture->release();
}

bool CSCommonChara::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    updateCharaCostume(costumeId_);
    return true;
}

// Goes down one name per step and gives null as soon as a name is missing, so callers can pass the
// result straight to dynamic_cast. An empty path gives the root.
engine::Node* CSCommonChara::findPart(const std::vector<std::string>& path) const {
    engine::Node* node = root_;
    for (const std::string& name : path) {
        if (node == nullptr) return nullptr;
        node = node->getChildByName(name);
    }
    return node;
}

std::vector<CSCommonChara::CostumeLayer> CSCommonChara::getCostumeLayers(const CostumeEntity& costume) {
    std::vector<CostumeLayer> layers;
    const std::string folder = "costume/" + costume.costume_image + "/";
    // isSafeName() refuses an empty name, so an empty folder is let through separately. With
    // folder "c01" and hat "hat.png" the layer's file is "costume/c01/hat.png".
    const bool folderSafe = costume.costume_image.empty() || isSafeName(costume.costume_image);
    const struct {
        const std::string* value;
        const std::vector<std::string>* path;
        bool added;
    } columns[] = {
        {&costume.costume_image_hat, &kHatPath, true},
        {&costume.costume_image_glass, &kGlassesPath, true},
        {&costume.costume_image_front_hair, &kFrontHairPath, false},
        {&costume.costume_image_back_hair, &kBackHairPath, false},
        {&costume.costume_image_body, &kBodyPath, false},
        {&costume.costume_image_eye, &kEyePath, false},
    };
    for (const auto& column : columns) {
        // An empty column makes no layer; the undo steps in updateCharaCostume() are what bring
        // the scene file's look back for it.
        if (column.value->empty()) continue;
        if (!folderSafe || !isSafeName(*column.value)) {
            engine::log("CSCommonChara: costume %d picture \"%s\" left out", costume.id,
                        column.value->c_str());
            continue;
        }
        layers.push_back({column.added, *column.path, folder + *column.value});
    }
    return layers;
}

void CSCommonChara::updateCharaCostume(int costumeId) {
    if (root_ == nullptr) return;
    // Only the parameter is resolved here. costumeId_ keeps the constructor's value, so
    // getCostumeId() still returns 0 for a character that follows the equipped costume.
    if (costumeId == 0) {
        GameManager* gm = gameManager_ ? gameManager_ : GameManager::getInstance();
        if (gm) costumeId = gm->getPlayerEntity().equipment_costume_id;
    }
    CostumeEntity costume;
    SqliteDAOTmpl<CostumeEntity>::getInstance()->getEntityDataById(costumeId, costume);

    // Must come before any setTexture() below and run only once: a later pass would save a
    // costume's picture as the file's own. The retain() keeps the texture alive while the sprite
    // shows another one.
    if (!ownTexturesTaken_) {
        for (std::size_t i = 0; i < kRetexturedParts; ++i) {
            auto* sprite = dynamic_cast<engine::Sprite*>(findPart(*kRetextured[i]));
            ownTextures_[i] = sprite ? sprite->getTexture() : nullptr;
            if (ownTextures_[i]) ownTextures_[i]->retain();
        }
        ownTexturesTaken_ = true;
    }
    // the previous costume's hat and glasses come off; its retextured parts go back to the file's own
    for (const auto* path : {&kHatPath, &kGlassesPath})
        if (engine::Node* holder = findPart(*path))
            while (holder->getChildByTag(kCostumePartTag)) holder->removeChildByTag(kCostumePartTag);
    // Needed because an unfilled column yields no layer: after a costume with its own eye picture,
    // one without would otherwise keep the old eyes.
    for (std::size_t i = 0; i < kRetexturedParts; ++i) {
        auto* sprite = dynamic_cast<engine::Sprite*>(findPart(*kRetextured[i]));
        if (sprite && ownTextures_[i] && sprite->getTexture() != ownTextures_[i])
            sprite->setTexture(ownTextures_[i]);
    }

    for (const CostumeLayer& layer : getCostumeLayers(costume)) {
        engine::Node* node = findPart(layer.path);
        if (node == nullptr) continue;
        if (layer.added) {
            engine::Sprite* part = engine::Sprite::create(layer.file);
            if (part == nullptr) {
                engine::log("CSCommonChara: no picture %s", layer.file.c_str());
                continue;
            }
            part->setTag(kCostumePartTag);
            node->addChild(part);
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            if (!sprite->setTexture(layer.file))
                engine::log("CSCommonChara: no picture %s", layer.file.c_str());
        }
    }
}

void CSCommonChara::playFadeTo(float delay, float duration, float opacity) {
    engine::Node* base = findPart({"base"});
    if (base == nullptr) return;
    // Written as a negated comparison because every comparison with NaN is false. Both limits must
    // be applied before the cast, as converting a float outside the range of uint8_t is undefined;
    // 300 becomes 255 and 127.9 becomes 127.
    if (!(opacity >= 0.0f)) opacity = 0.0f;  // NaN too
    if (opacity > 255.0f) opacity = 255.0f;
    const auto value = static_cast<std::uint8_t>(opacity);
    base->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeTo::create(duration, value)));
}

void CSCommonChara::playLoop() {
    playAnimation("Loop", true, nullptr);
    state_ = kCharaStateLoop;
}

void CSCommonChara::playTap(std::function<void()> onEnd) {
    // The effect is started in this call, while the timeline waits for the next tick.
    SoundManager::getInstance()->playEffect("se_stroke.mp3", false, 1.0f);
    playAnimation("tap", false, std::move(onEnd));
    state_ = kCharaStateTap;
}

void CSCommonChara::playSwipe() {
    playAnimation("swipe_01", false, nullptr);
    state_ = kCharaStateSwipe;
}

void CSCommonChara::playPout(std::function<void()> onEnd) {
    playAnimation("swipe_02", false, std::move(onEnd));
    state_ = kCharaStatePout;
}

// Eating is split into "get_01", "get_02" and "get_03" (playEat, playChewing, playSwallow).
// Nothing here links them, so a caller that wants the whole sequence starts the next one from
// onEnd.
void CSCommonChara::playEat(std::function<void()> onEnd) {
    playAnimation("get_01", false, std::move(onEnd));
    state_ = kCharaStateEat;
}

void CSCommonChara::playChewing(std::function<void()> onEnd) {
    SoundManager::getInstance()->playEffect("se_new_eat.mp3", false, 1.0f);
    playAnimation("get_02", false, std::move(onEnd));
    state_ = kCharaStateChewing;
}

void CSCommonChara::playSwallow(std::function<void()> onEnd) {
    playAnimation("get_03", false, std::move(onEnd));
    state_ = kCharaStateSwallow;
}

void CSCommonChara::playEmotionJoy(std::function<void()> onEnd) {
    playAnimation("emo_joy", false, std::move(onEnd));
}

void CSCommonChara::playEmotionAnger(std::function<void()> onEnd) {
    playAnimation("emo_anger", false, std::move(onEnd));
}

void CSCommonChara::playEmotionSorrow(std::function<void()> onEnd) {
    playAnimation("emo_sorrow", false, std::move(onEnd));
}

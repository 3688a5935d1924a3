#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Base/BaseCsb.h"
#include "DataModel/Entity/CostumeEntity.h"

namespace engine {
class Texture2D;
}

// The small character of "csb/sd_chara/sd_02.csb", dressed in one costume. Each animation
// operation starts its timeline (at the next tick, through BaseCsb) and records a state at once;
// nothing resets the state when a one-shot timeline ends. Main thread only.
class CSCommonChara : public BaseCsb {
public:
    // State of the last animation started.
    enum kCharaState : int {
        kCharaStateLoop = 0,
        kCharaStateTap = 1,
        kCharaStateSwipe = 2,
        kCharaStatePout = 3,
        kCharaStateEat = 4,
        kCharaStateChewing = 5,
        kCharaStateSwallow = 6,
    };

    // One costume picture and where it goes under the scene file's root.
    struct CostumeLayer {
        bool added;                     // true: a new sprite under the node; false: the node's picture
        std::vector<std::string> path;  // node names from the root
        std::string file;               // "costume/<costume_image>/<value>"
    };

    // Tag of the hat and glasses sprites the dressing adds.
    static constexpr int kCostumePartTag = 4104;

    // costumeId 0: the player's equipped costume at set-up. Null when the set-up fails (the
    // scene file cannot be loaded).
    static CSCommonChara* create(int costumeId);

    explicit CSCommonChara(int costumeId);
    ~CSCommonChara() override;
    bool init() override;

    virtual int getState() const { return state_; }

    // Dresses the character: costumeId 0 takes the player's equipped costume; a costume without
    // a row dresses in the default record (the scene file's own pictures). Redressing replaces
    // the hat and glasses added before and puts the scene file's own picture back where the new
    // costume has none.
    void updateCharaCostume(int costumeId);
    // The filled columns of the costume in dressing order (hat, glasses, front hair, back hair,
    // body, eye). A value or folder that would leave the costume folder (an absolute name, "..",
    // a backslash) is left out.
    static std::vector<CostumeLayer> getCostumeLayers(const CostumeEntity& costume);

    // On the root's child "base": waits `delay` seconds, then fades to `opacity` (0-255, clamped)
    // over `duration` seconds.
    void playFadeTo(float delay, float duration, float opacity);

    void playLoop();
    void playTap(std::function<void()> onEnd);
    void playSwipe();
    void playPout(std::function<void()> onEnd);
    void playEat(std::function<void()> onEnd);
    void playChewing(std::function<void()> onEnd);
    void playSwallow(std::function<void()> onEnd);
    // The emotions leave the state as it was.
    void playEmotionJoy(std::function<void()> onEnd);
    void playEmotionAnger(std::function<void()> onEnd);
    void playEmotionSorrow(std::function<void()> onEnd);

    int getCostumeId() const { return costumeId_; }

protected:
    engine::Node* findPart(const std::vector<std::string>& path) const;

    int state_ = kCharaStateLoop;
    int costumeId_ = 0;

private:
    static constexpr std::size_t kRetexturedParts = 4;
    // The scene file's own pictures of the retextured parts (retained), taken at the first
    // dressing, in the order of kRetextured.
    std::array<engine::Texture2D*, kRetexturedParts> ownTextures_{};
    bool ownTexturesTaken_ = false;
};

#pragma once

#include <cstdint>

#include "engine/base/Ref.h"

// The calorie rule of the digestion screen: calories of one digested mog by kind, chain
// length, grade and equipped costume, added to the player's totals; the digestion fever's
// length; the gauge-full flag. Main thread only.
class DigestService : public engine::Ref {
public:
    ENGINE_CREATE_FUNC(DigestService)
    DigestService() = default;
    ~DigestService() override = default;

    virtual bool getIsGaugeMax() const { return isGaugeMax_; }
    virtual void setIsGaugeMax(bool value) { isGaugeMax_ = value; }

    bool init() { return true; }

    // Caches the equipped costume's calorie bonus, the chain threshold and rate, and the
    // grade; a digestion field calls it once when it is built.
    void updateCostumeCaloryInfo();
    // Calories of one mog: base x chain multiplier x grade_rate^grade x costume factor, in
    // float, truncated; 0 for a mog without a row or a product that is not positive. Adds
    // them to digest_calory and total_digest_calory.
    std::uint64_t calcDigestCalory(int mogId, int chainLength);
    std::uint64_t addDigestCalory(int mogId, int chainLength);
    // Every orb piece (anything with getFoodId()) of the list, with one chain length.
    template <typename Orbs>
    void addDigestCalory(const Orbs& orbs, int chainLength) {
        for (auto* orb : orbs)
            if (orb) calcDigestCalory(orb->getFoodId(), chainLength);
    }
    // Seconds: fever_interval plus the equipped costume's up_digest_fever_time.
    float getDigestFeverTime();

    // The cached values (tests, debug menu).
    float getCostumeCaloryPer() const { return costumeCaloryPer_; }
    float getChainThreshold() const { return chainThreshold_; }
    float getChainRate() const { return chainRate_; }
    int getCachedGrade() const { return grade_; }

    // The chain multiplier for a chain of `chainLength` orbs.
    static float chainMultiplier(int chainLength, float threshold, float rate);

private:
    bool isGaugeMax_ = false;
    float costumeCaloryPer_ = 0.0f;  // percent
    float chainThreshold_ = 0.0f;
    float chainRate_ = 0.0f;
    std::int32_t grade_ = 0;
};

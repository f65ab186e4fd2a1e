#pragma once
// The plain form of a weapon officer's rating of its weapons over the moments of the
// captain's four plans, for the baselines of the AI benchmarks: a weapon's units, the
// ready time of its first unit and the damage of one unit at each moment of each plan;
// its score at a moment is the units times that damage (a tenth when the first unit is
// not ready by the next moment), times the moment's time weight and the target's shield
// factor, and the score now (moment 0) and the best moment so far are kept.
#include "ai/officers/WeaponScratch.h"

#include <array>
#include <cstdint>

namespace nBench {

struct tPlainRatedWeapon {
    static constexpr int32_t kPlans = 4;
    float fUnits = 0.0f;
    float fFirstReady = 0.0f;
    // The damage of one unit at each moment of each plan.
    std::array<std::array<float, nAI::kMomentSampleList>, kPlans> fEach{};

    void ScoreMoment(int32_t plan, int32_t moment, float readyBy, float weight, float factor, float& now, float& best,
                     int32_t& bestMoment) const
    {
        float damage = fUnits * fEach[static_cast<std::size_t>(plan)][static_cast<std::size_t>(moment)];
        if (!(fFirstReady <= readyBy))
            damage *= 0.1f;
        const float score = damage * weight * factor;
        if (moment == 0)
            now = score;
        if (score >= best) {
            best = score;
            bestMoment = moment;
        }
    }
};

}  // namespace nBench

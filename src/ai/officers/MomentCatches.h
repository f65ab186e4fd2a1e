#pragma once
// The catch-time forecasts of one moment for the seekers a launcher sends at one target:
// each seeker speed is asked of the forecasts once. Nothing a forecast reads changes
// while a moment's weapons are rated, so a rack or launcher of a speed already asked
// gets the answer the forecasts gave it (and asking again would change nothing they
// keep).
#include "ai/angles/PathQuery.h"

#include <array>
#include <cstdint>

namespace nAI {

class tMomentCatches {
public:
    tMomentCatches(tRangeForecast& forecasts, int32_t launcher, int32_t target, float t)
        : fForecasts(forecasts),
          fLauncher(launcher),
          fTarget(target),
          fTime(t)
    {
    }

    // tRangeForecast::SeekerCatchTime for the speed at the moment: whether it catches,
    // and when in *time (left alone when it does not).
    bool Catch(float speed, float* time)
    {
        for (int32_t i = 0; i < fCount; ++i) {
            const tAnswer& kept = fAnswers[static_cast<std::size_t>(i)];
            if (kept.fSpeed == speed) {
                if (kept.fCaught)
                    *time = kept.fTime;
                return kept.fCaught;
            }
        }
        float when = 0.0f;
        const bool caught = fForecasts.SeekerCatchTime(speed, fLauncher, fTarget, fTime, &when);
        if (caught)
            *time = when;
        // A speed that is no number matches none: it is asked every time.
        if (fCount < kKept)
            fAnswers[static_cast<std::size_t>(fCount++)] = {speed, caught, when};
        return caught;
    }

private:
    static constexpr int32_t kKept = 8;
    struct tAnswer {
        float fSpeed = 0.0f;
        bool fCaught = false;
        float fTime = 0.0f;
    };
    tRangeForecast& fForecasts;
    int32_t fLauncher;
    int32_t fTarget;
    float fTime;
    int32_t fCount = 0;
    std::array<tAnswer, kKept> fAnswers{};
};

}  // namespace nAI

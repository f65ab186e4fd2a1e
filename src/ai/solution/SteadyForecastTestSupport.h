#pragma once
// Test support of the firing solution's tracking (tests and benchmarks): forecasts of a
// target whose bearing turns at a steady rate and whose range changes at a steady speed,
// with seeker catches the test sets. Not used by the programs.
#include "ai/angles/PathQuery.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace nAITest {

// A target whose bearing turns at a steady rate and whose range changes at a steady
// speed, over a horizon of 10 s; a change beyond 10 s is not foreseen.
class tSteadyForecast : public nAI::tRangeForecast {
public:
    float Horizon() const override { return 10.0f; }
    // The bearing set for the pair, else fBearing.
    int32_t CurrentBearing(int32_t from, int32_t to) override
    {
        const auto found = fBearings.find({from, to});
        return found != fBearings.end() ? found->second : fBearing;
    }
    bool OnCollisionCourse(float, int32_t, const nAI::tPathQuery&) override { return false; }
    float TimeUntilBearing(float t, int32_t angle, int32_t, const nAI::tPathQuery&) override
    {
        if (fTurnRate <= 0.0f)
            return 1000.0f;
        const float now = std::fmod(static_cast<float>(fBearing) + fTurnRate * t, 8192.0f);
        const float turn = std::fmod(static_cast<float>(angle) - now + 8192.0f, 8192.0f);
        const float time = turn / fTurnRate;
        return time > 10.0f ? 1000.0f : time;
    }
    float RangeAt(float t, const nAI::tPathQuery&) override { return fRange + fSpeed * t; }
    float TimeUntilRange(float t, float range, const nAI::tPathQuery& query) override
    {
        if (fSpeed == 0.0f)
            return 1000.0f;
        const float time = (range - RangeAt(t, query)) / fSpeed;
        return time < 0.0f || time > 10.0f ? 1000.0f : time;
    }
    // A seeker of speed s reaches the target after range / s; time 0.5 of flight.
    bool SeekerCatchTime(float speed, int32_t launcher, int32_t target, float t, float* time) override
    {
        fSeekerAsks.push_back({speed, launcher, target, t});
        if (time != nullptr)
            *time = fCatchTime;
        return fCatches;
    }
    struct tAsk {
        float fSpeed;
        int32_t fLauncher, fTarget;
        float fTime;
    };
    std::vector<tAsk> fSeekerAsks;
    bool fCatches = true;
    float fCatchTime = 0.5f;

    int32_t fBearing = 0;
    std::map<std::pair<int32_t, int32_t>, int32_t> fBearings;
    float fTurnRate = 0.0f;
    float fRange = 40.0f;
    float fSpeed = 0.0f;
};

}  // namespace nAITest

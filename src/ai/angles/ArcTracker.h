#pragma once
// tArcTracker: in which of a ship's arcs another entity lies now, and, from their
// relative flight path, when it will cross into a neighbouring arc. Start finds the
// present arc and the first change; each Advance moves to the predicted arc and predicts
// the next, until no change is foreseen within the horizon (time 1000.0).
#include "ai/angles/Angles.h"
#include "ai/angles/PathQuery.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nAI {

class tArcTracker {
public:
    static constexpr uint16_t kNoArc = 65535;
    static constexpr float kNever = 1000.0f;

    // Copies the pointers of the count arcs (not the arcs, which outlive the tracker);
    // forecasts answers the bearings and outlives it too.
    tArcTracker(const tAngleArc* const* arcs, uint8_t count, tBearingForecast& forecasts);

    // The first arc, in order, holding the angle masked to 13 bits; -1 for none.
    int32_t FindArc(int32_t angle) const;
    // The arc holding the present bearing from own to other.
    int32_t ArcOfEntity(int32_t own, int32_t other) const;
    // Starts a prediction: the present arc (-1, time untouched, when none holds the
    // other party) and the time until the first predicted change.
    int32_t Start(int32_t own, const tPathQuery& query, float* time);
    // Moves to the predicted arc and predicts the following change (time 1000.0 for
    // none); the arc now current.
    int32_t Advance(float* time);

    int32_t CurrentArc() const { return fCurrentArc; }
    float TimeBase() const { return fTimeBase; }
    uint16_t NextArc() const { return fNextArc; }
    float NextTime() const { return fNextTime; }
    uint32_t Direction() const { return fDirection; }
    float CollisionTime() const { return fCollisionTime; }

private:
    float TimeToAngle(int32_t angle);

    std::vector<const tAngleArc*> fArcs;
    uint8_t fArcCount;
    tBearingForecast& fForecasts;
    int32_t fOwnID = -1;
    tPathQuery fQuery;
    int32_t fCurrentArc = -1;
    float fTimeBase = 0.0f;
    uint16_t fNextArc = kNoArc;
    float fNextTime = 0.0f;
    uint32_t fDirection = kTurnEither;
    float fCollisionTime = kNever;
};

// The six 60° facings around a ship that the officers track: 330–30 over the bow, then every 60° on.
inline constexpr int32_t kSixFacings = 6;
const std::array<tAngleArc, kSixFacings>& SixFacingArcs();
// The same arcs as the pointer list a tracker is built over.
const tAngleArc* const* SixFacingArcPointers();

}  // namespace nAI

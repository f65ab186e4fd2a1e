#pragma once
// The record through which the AI asks how another entity, or a fixed point, moves
// relative to an observer over the forecast horizon.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

namespace nAI {

struct tPathQuery {
    static constexpr uint32_t kOtherEntity = 0;
    static constexpr uint32_t kFixedPoint = 1;
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

    int32_t fOwnID = -1;      // the observer
    uint32_t fVariant = 0;    // the observer's forecast speed variant
    uint32_t fManoeuvre = 0;  // and manoeuvre
    uint32_t fMode = kEmpty;
    int32_t fOtherID = -1;              // kOtherEntity
    tVector3 fPoint{0.0f, 0.0f, 0.0f};  // kFixedPoint
    uint8_t fCreate = 0;                // make the other entity's path store when it has none
};

// The query of the own ship flying the manoeuvre option (0 for a negative one) against
// the other entity, whose path store is made when it has none.
inline tPathQuery OtherEntityQuery(int32_t own, int32_t option, int32_t other)
{
    tPathQuery key;
    key.fOwnID = own;
    key.fManoeuvre = static_cast<uint32_t>(option > 0 ? option : 0);
    key.fMode = tPathQuery::kOtherEntity;
    key.fOtherID = other;
    key.fCreate = 1;
    return key;
}

// The bearing forecasts the arc tracker walks with; times count seconds from now and a
// forecast without a solution answers 1000.0.
class tBearingForecast {
public:
    virtual ~tBearingForecast() = default;
    virtual float Horizon() const = 0;
    // The bearing from one entity to another now, 0..8191.
    virtual int32_t CurrentBearing(int32_t from, int32_t to) = 0;
    // True when a relative segment from the one holding t on heads straight at the
    // observer.
    virtual bool OnCollisionCourse(float t, int32_t observer, const tPathQuery& query) = 0;
    // Seconds from t until the relative bearing reaches angle.
    virtual float TimeUntilBearing(float t, int32_t angle, int32_t observer, const tPathQuery& query) = 0;
};

// The bearing forecasts with the range along the same relative path, as the firing
// solution walks them.
class tRangeForecast : public tBearingForecast {
public:
    // The range (less the radii) at t.
    virtual float RangeAt(float t, const tPathQuery& query) = 0;
    // Seconds from t until the range first reaches range.
    virtual float TimeUntilRange(float t, float range, const tPathQuery& query) = 0;
    // Whether a seeker of speed launched at t from launcher catches the ship target, and
    // when.
    virtual bool SeekerCatchTime(float speed, int32_t launcher, int32_t target, float t, float* time) = 0;
};

}  // namespace nAI

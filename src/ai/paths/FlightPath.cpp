/*
 * Turns an entity's present state into a chain of straight segments and answers where it will be
 * at a given time. Rebuild checks the frame clock, lets Prepare reduce the entity to position,
 * heading, speed and turn, and hands these to Build, which lays up to six chords for the turn and
 * a straight leg for the rest. AddSegment cuts fast segments and enforces the array's limit. The
 * lookups add up durations from time 0, so segments must stay in flight order. Angles count 8192
 * units to a full circle.
 */
#include "ai/paths/FlightPath.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "ai/angles/Angles.h"
#include "ai/paths/FlightPathCache.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace nAI {

namespace {

constexpr float kPieceAbove = 25.0f;   // speeds above this are cut into pieces
constexpr float kPieceLonger = 0.25f;  // when the segment lasts longer than this
constexpr float kMaxForecastSpeed = 310.0f;

// A rate that is not finite becomes 0, no turn. The clamp comes before the cast because converting
// a floating value outside int16_t is undefined.
int16_t ClampToRate(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

uint16_t Masked(int64_t angle)
{
    return static_cast<uint16_t>(angle & kAngleMask);
}

// Truncates a finite turn (units) into a whole number that fits the angle arithmetic.
int64_t Truncated(double units)
{
    return std::isfinite(units) ? static_cast<int64_t>(std::clamp(units, -1.0e12, 1.0e12)) : 0;
}

// The turning circle's radius at speed for a rate in units per second.
double TurnRadius(int32_t rate, float speed)
{
    // A circle takes 8192 / |rate| seconds, and the distance flown in that time is its
    // circumference. Rate 4096 at speed 20 gives 2 s, 40 units and a radius of about 6.37. The
    // rate must not be 0.
    return (8192.0 / std::abs(static_cast<double>(rate))) * speed / (2.0 * std::numbers::pi);
}

}  // namespace

float VariantSpeed(float speed, uint32_t variant)
{
    // 290 becomes 310, not 340. Only this variant is capped; a present speed above 310 passes
    // through unchanged variants as it is.
    if (variant == kVariantFaster)
        return std::min(speed + 50.0f, kMaxForecastSpeed);
    if (variant == kVariantSlower)
        return std::max(speed - 50.0f, 0.0f);
    return speed;
}

bool InForecastRange(const tVector3& point)
{
    return point.mIsFinite() && std::fabs(point.fX) <= kMaxForecastCoordinate &&
           std::fabs(point.fY) <= kMaxForecastCoordinate && std::fabs(point.fZ) <= kMaxForecastCoordinate;
}

// ---- segments ----

void tFlightPathSegment::Refresh() const
{
    // Callers write the public fields directly, so the cache compares its inputs instead of
    // relying on setters. fStart is left out because neither cached vector depends on it.
    if (fCached && fCachedHeading == fHeading && fCachedSpeed == fSpeed && fCachedDuration == fDuration)
        return;
    fCached = true;
    fCachedHeading = fHeading;
    fCachedSpeed = fSpeed;
    fCachedDuration = fDuration;
    fCachedLength = static_cast<double>(fSpeed) * fDuration;
    const auto heading = static_cast<int16_t>(fHeading);
    fDirection = tVector3(CosTable(heading), SinTable(heading), 0.0f);
    fDisplacement = fDirection * static_cast<float>(fCachedLength);
}

const tVector3& tFlightPathSegment::Direction() const
{
    Refresh();
    return fDirection;
}

const tVector3& tFlightPathSegment::Displacement() const
{
    Refresh();
    return fDisplacement;
}

tVector3 tFlightPathSegment::PositionAt(float t) const
{
    const float within = std::clamp(t, 0.0f, fDuration);
    return fStart + Direction() * (fSpeed * within);
}

tVector3 tFlightPathSegment::EndPosition() const
{
    return fStart + Displacement();
}

// ---- paths ----

tShipFlightPath::tShipFlightPath(int32_t entity, uint32_t variant, uint32_t manoeuvre, float horizon)
    : fHorizon(horizon),
      fEntityID(entity),
      fSpeedVariant(variant),
      fManoeuvre(manoeuvre)
{
}

tShipFlightPath::tShipFlightPath(float horizon) : tShipFlightPath(-1, 0, kManoeuvreKeepTurn, horizon) {}

void tShipFlightPath::Rebuild(tFlightPathCache& cache)
{
    const double now = cache.FrameMicros();
    if (now == fLastUpdate)
        return;
    // Stamped before the lookup, so a missing entity is not looked up again for the same reading.
    // Its path keeps the segments of the last rebuild, while a failed Prepare empties it.
    fLastUpdate = now;
    tEntity* entity = cache.Entities().GetPhysicalEntity(fEntityID);
    if (entity == nullptr)
        return;
    ++fRebuilds;
    tPathStart start;
    if (!Prepare(*entity, start)) {
        Clear();
        return;
    }
    Build(start);
}

void tShipFlightPath::Invalidate(tFlightPathCache& cache)
{
    fLastUpdate = -1.0;
    Rebuild(cache);
}

// Keeping the present turn needs only a physical entity; the other turns need a ship whose helm
// gives a rate. Where that is lacking the answer is still true, with rate and amount 0, and Build
// flies straight. False is left for an entity without a physical body or with a state out of
// range.
bool tShipFlightPath::Prepare(tEntity& entity, tPathStart& start) const
{
    auto* physical = entity.AsPhysicalEntityObject();
    if (physical == nullptr)
        return false;
    start.fPosition = entity.GetPosition();
    // The yaw of every body that moves: a seeker's is the heading it flies on.
    start.fHeading = Masked(physical->GetRotY());
    // The entity's own speed is bounded too: the helm's turn rate is read at it.
    const float speed = physical->GetSpeed();
    start.fSpeed = VariantSpeed(speed, fSpeedVariant);
    const float yawRate = physical->GetYawRate();
    if (!InForecastRange(start.fPosition) || !std::isfinite(speed) || std::fabs(speed) > kMaxForecastStateSpeed ||
        !std::isfinite(start.fSpeed) || !std::isfinite(yawRate))
        return false;
    start.fTurnRate = 0;
    start.fTurnAmount = 0;
    if (fManoeuvre == kManoeuvreKeepTurn) {
        start.fTurnRate = ClampToRate(yawRate);
        start.fTurnAmount = ClampToRate(physical->GetControllerHeading(true));
        return true;
    }
    tEntityShip* ship = entity.AsShipObject();
    if (ship == nullptr || fManoeuvre == kManoeuvreStraight)
        return true;
    // The helm's rate at the ship's present speed; 0 without a helm, or when it is not
    // a finite number, which keeps the path straight.
    float maxTurn = 0.0f;
    if (const tEntityControlShip* helm = ship->GetHelm(); helm != nullptr) {
        float factor = 0.0f;
        maxTurn = helm->GetTurnRate(ship->GetSpeed(), factor);
    }
    // Kept in 32 bits because the absolute value of -32768 does not fit int16_t.
    const int32_t most = std::isfinite(maxTurn) ? std::abs(ClampToRate(maxTurn)) : 0;
    if (most == 0)
        return true;
    if (fManoeuvre == kManoeuvrePositive || fManoeuvre == kManoeuvreNegative) {
        const bool positive = fManoeuvre == kManoeuvrePositive;
        start.fTurnRate = positive ? most : -most;
        start.fTurnAmount = positive ? 4096 : -4096;
        return true;
    }
    if (fManoeuvre != kManoeuvreToTarget && fManoeuvre != kManoeuvreToTargetToo)
        return true;

    tVector3 target;
    ship->GetDestination(target);
    if (!InForecastRange(target))
        return true;
    tVector3 toTarget(target.fX - start.fPosition.fX, target.fY - start.fPosition.fY, 0.0f);
    toTarget.mNormalize();
    const int16_t turn = TurnDirection(start.fHeading, AngleOfDirection(toTarget.fX, toTarget.fY));
    tShipSystems* systems = ship->GetSystems();
    const tHelmOfficerSystem* officer = systems != nullptr ? systems->GetHelmOfficer() : nullptr;
    // A turn under way is forecast at the ship's present yaw rate and by the direct turn to the
    // target, without the tangent below.
    if (officer != nullptr && officer->IsTurning()) {
        start.fTurnRate = ClampToRate(yawRate);
        start.fTurnAmount = turn;
        return true;
    }
    if (turn == 0)
        return true;
    const int32_t rate = turn < 0 ? -most : most;
    const double radius = TurnRadius(rate, start.fSpeed);
    // The centre of the turning circle lies one radius away, a quarter turn (2048 units) to the
    // side the ship turns to.
    const auto side = static_cast<int16_t>(Masked(start.fHeading + (rate > 0 ? 2048 : -2048)));
    const double centreX = start.fPosition.fX + CosTable(side) * radius;
    const double centreY = start.fPosition.fY + SinTable(side) * radius;
    const double dx = target.fX - centreX;
    const double dy = target.fY - centreY;
    const double length = std::sqrt(dx * dx + dy * dy);
    start.fTurnRate = rate;
    // The ship leaves the circle on the tangent through the target, so its heading there is the
    // bearing from centre to target plus asin(radius / length), mirrored for a negative rate. From
    // the origin at heading 0, rate 4096 and speed 40, a target at (0, 400) gives radius 12.7,
    // length 387.3 and a turn of about 2048 + 43. The length test prevents 0 / 0 when the radius
    // is 0.
    if (radius <= length && length > 0.0) {
        int32_t tangent = RadiansToAngle(static_cast<float>(std::asin(radius / length)));
        if (rate < 0)
            tangent = -tangent;
        const int16_t bearing = AngleOfDirection(static_cast<float>(dx / length), static_cast<float>(dy / length));
        start.fTurnAmount = TurnDirection(start.fHeading, bearing + tangent);
    } else {
        // No tangent reaches a target inside the circle, so the turn becomes three quarters of a
        // circle.
        start.fTurnAmount = rate > 0 ? 6144 : -6144;
    }
    return true;
}

void tShipFlightPath::Build(const tPathStart& start)
{
    Clear();
    fSpeed = start.fSpeed;
    fTurnRate = start.fTurnRate;
    fTurnAmount = start.fTurnAmount;
    if (!start.fPosition.mIsFinite() || !std::isfinite(fSpeed) || !std::isfinite(fHorizon))
        return;
    const float horizon = fHorizon;
    const float speed = fSpeed;
    const int32_t rate = fTurnRate;
    const int32_t amount = fTurnAmount;
    float t = 0.0f;
    tVector3 position = start.fPosition;
    int64_t heading = start.fHeading;
    if (rate != 0 && amount != 0) {
        const float turnTime = std::fabs(static_cast<float>(amount) / static_cast<float>(rate));
        if (speed > 0.0f) {
            const double radius = TurnRadius(rate, speed);
            const float pieceTime = turnTime / 6.0f;
            // The centre and a chord's ends form an isosceles triangle: theta is the angle at the
            // centre, base each of the other two, and the law of sines gives the chord. Its
            // direction leaves the present heading by half of theta. A 0.5 s quarter turn at speed
            // 20 has radius 6.37, theta about 341, base 1877, half 171 and a chord of about 1.66.
            const int32_t theta = RadiansToAngle(static_cast<float>(pieceTime * speed / radius));
            const int32_t base = (4096 - theta) / 2;
            const int32_t half = rate < 0 ? -(2048 - base) : 2048 - base;
            const float sinBase = SinTable(static_cast<int16_t>(base));
            const float chord =
                sinBase != 0.0f ? static_cast<float>(SinTable(static_cast<int16_t>(theta)) * radius / sinBase) : 0.0f;
            for (int32_t i = 0; i < 6 && t < horizon; ++i) {
                const float dt = std::min(pieceTime, horizon - t);
                tFlightPathSegment segment;
                segment.fStart = position;
                segment.fStartHeading = Masked(heading);
                segment.fHeading = Masked(heading + half);
                segment.fSpeed = dt > 0.0f ? chord / dt : 0.0f;
                segment.fDuration = dt;
                segment.fTurnRate = ClampToRate(rate);
                t += dt;
                position = position + segment.Displacement();
                // The entity's heading advances by the whole turn of the piece, though the chord's
                // direction was offset by only half of it.
                heading = Masked(heading + Truncated(static_cast<double>(rate) * dt));
                AddSegment(segment);
            }
        } else {
            // At speed 0 or below there is no circle to cut into chords; one standing segment
            // carries the whole turn.
            tFlightPathSegment segment;
            segment.fStart = position;
            segment.fStartHeading = Masked(heading);
            segment.fHeading = Masked(heading);
            segment.fSpeed = 0.0f;
            segment.fDuration = std::min(horizon, turnTime);
            segment.fTurnRate = ClampToRate(rate);
            t += segment.fDuration;
            heading = Masked(heading + Truncated(static_cast<double>(rate) * segment.fDuration));
            AddSegment(segment);
        }
    }
    // With rate 0 the leg is added whatever the horizon, even 0. After a 0.5 s turn in a 1 s
    // horizon it lasts the other 0.5 s.
    if (rate == 0 || t < horizon) {
        tFlightPathSegment segment;
        segment.fStart = position;
        segment.fStartHeading = Masked(heading);
        segment.fHeading = Masked(heading);
        segment.fSpeed = speed;
        segment.fDuration = horizon - t;
        AddSegment(segment);
    }
}

void tShipFlightPath::AddSegment(const tFlightPathSegment& segment)
{
    // At speed 30, 0.3 s become pieces of 0.2 s and 0.1 s; at speed 25, or lasting 0.25 s, a
    // segment stays whole.
    if (segment.fSpeed > kPieceAbove && segment.fDuration > kPieceLonger + kPathTolerance) {
        float remaining = segment.fDuration;
        tFlightPathSegment piece = segment;
        // A full array drops the rest silently: 24 pieces of 0.2 s reach 4.8 s, so a longer fast
        // path ends before its horizon.
        while (fSegmentCount < kMaxSegments) {
            // The tolerance absorbs rounding from the repeated subtraction, which could otherwise
            // leave a sliver as an extra piece.
            const bool last = remaining <= kPieceSeconds + kPathTolerance;
            piece.fDuration = last ? remaining : kPieceSeconds;
            fSegments[fSegmentCount++] = piece;
            if (last)
                break;
            remaining -= piece.fDuration;
            // This and the next step read the duration of the piece just stored, so they must come
            // before the loop sets a new one. fHeading stays, which keeps the pieces of a chord on
            // one line.
            piece.fStart = piece.EndPosition();
            piece.fStartHeading =
                Masked(piece.fStartHeading + Truncated(static_cast<double>(segment.fTurnRate) * piece.fDuration));
        }
        return;
    }
    if (fSegmentCount < kMaxSegments)
        fSegments[fSegmentCount++] = segment;
}

int32_t tShipFlightPath::FindSegment(float t, float* start, float* end) const
{
    float from = 0.0f;
    float to = 0.0f;
    int32_t found = -1;
    for (int32_t i = 0; i < fSegmentCount; ++i) {
        from = to;
        to = from + fSegments[i].fDuration;
        // A time on a joint belongs to the earlier segment: 0.2 in a path of 0.2 s pieces finds
        // index 0.
        if (from - kPathTolerance <= t && t <= to + kPathTolerance) {
            found = i;
            break;
        }
    }
    if (start != nullptr)
        *start = from;
    if (end != nullptr)
        *end = to;
    return found;
}

// An index past the last segment gets the path's total time for both ends, a negative one gets 0
// for both.
void tShipFlightPath::SegmentTimes(int32_t index, float* start, float* end) const
{
    float from = 0.0f;
    for (int32_t i = 0; i < index && i < fSegmentCount; ++i)
        from += fSegments[i].fDuration;
    if (start != nullptr)
        *start = from;
    if (end != nullptr)
        *end = index >= 0 && index < fSegmentCount ? from + fSegments[index].fDuration : from;
}

tVector3 tShipFlightPath::PositionAt(float t) const
{
    float start = 0.0f;
    const int32_t index = FindSegment(t, &start, nullptr);
    if (index < 0)
        return {0.0f, 0.0f, 0.0f};
    return fSegments[index].PositionAt(t - start);
}

tVector3 tShipFlightPath::EndPosition() const
{
    if (fSegmentCount == 0)
        return {0.0f, 0.0f, 0.0f};
    return fSegments[fSegmentCount - 1].EndPosition();
}

}  // namespace nAI

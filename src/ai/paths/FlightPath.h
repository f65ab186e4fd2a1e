#pragma once
// A predicted flight path: where an entity will be over the next moments if it flies one
// of the standard manoeuvres, as a chain of at most 24 straight segments. A path is
// rebuilt at most once per frame reading of the real-time clock, however often it is
// asked for, so every run of a battle forecasts the same.
#include "CORE/vxr3d/math/Vector3.h"

#include <array>
#include <cstdint>

class tEntity;
class tView3D;

namespace nAI {

class tFlightPathCache;
struct tPathDrawing;
struct tObserverFrame;

// Manoeuvres: 0 and 5 turn towards the target point, 1 a full turn to the positive side,
// 2 straight on, 3 a full turn to the negative side, 4 the present turn kept.
constexpr uint32_t kManoeuvreToTarget = 0;
constexpr uint32_t kManoeuvrePositive = 1;
constexpr uint32_t kManoeuvreStraight = 2;
constexpr uint32_t kManoeuvreNegative = 3;
constexpr uint32_t kManoeuvreKeepTurn = 4;
constexpr uint32_t kManoeuvreToTargetToo = 5;
// Durations within this of each other count as equal.
constexpr float kPathTolerance = 0.00001f;
// The answer of a forecast without a solution.
constexpr float kNoSolution = 1000.0f;
// Speed variants: 2 forecasts 50 slower, 3 50 faster (at most 310), others the present.
constexpr uint32_t kVariantSlower = 2;
constexpr uint32_t kVariantFaster = 3;

class tFlightPathSegment {
public:
    // Clamps t into the segment and answers the position reached then.
    tVector3 PositionAt(float t) const;
    tVector3 EndPosition() const;
    // The unit direction of travel and the displacement over the whole segment, refreshed
    // whenever heading, speed or duration changed since they were last worked out.
    const tVector3& Direction() const;
    const tVector3& Displacement() const;

    tVector3 fStart{0.0f, 0.0f, 0.0f};
    uint16_t fStartHeading = 0;  // the entity's heading at the start
    float fDuration = 0.0f;      // seconds
    float fSpeed = 0.0f;         // units per second along the segment
    uint16_t fHeading = 0;       // direction of travel
    int16_t fTurnRate = 0;       // units per second of the entity's turn (0 straight)

private:
    void Refresh() const;

    mutable bool fCached = false;
    mutable uint16_t fCachedHeading = 0;
    mutable float fCachedSpeed = 0.0f;
    mutable float fCachedDuration = 0.0f;
    mutable double fCachedLength = 0.0;
    mutable tVector3 fDirection{1.0f, 0.0f, 0.0f};
    mutable tVector3 fDisplacement{0.0f, 0.0f, 0.0f};
};

// What a forecast starts from: where the entity is, its heading and forecast speed, and
// the turn it will make (rate in units per second, amount in units; both 0 straight).
struct tPathStart {
    tVector3 fPosition{0.0f, 0.0f, 0.0f};
    uint16_t fHeading = 0;
    float fSpeed = 0.0f;
    int32_t fTurnRate = 0;
    int16_t fTurnAmount = 0;
};

class tShipFlightPath {
public:
    static constexpr int32_t kMaxSegments = 24;
    static constexpr float kPieceSeconds = 0.2f;

    tShipFlightPath(int32_t entity, uint32_t variant, uint32_t manoeuvre, float horizon);
    // The base of a relative path: no entity, variant 0, the present turn kept.
    explicit tShipFlightPath(float horizon);
    tShipFlightPath(const tShipFlightPath&) = default;
    tShipFlightPath& operator=(const tShipFlightPath&) = default;
    virtual ~tShipFlightPath() = default;

    // Debug drawing, called only while the AI's debug switches are on: the segments as
    // lines in the manoeuvre's colour when the drawing settings show the path. A frame
    // places a path kept in an observer's turning frame.
    virtual void Draw(tView3D& view, const tPathDrawing& drawing, const tObserverFrame* frame) const;
    // Rebuilds from the entity unless the frame reading is the one of the last rebuild
    // (nothing when the entity is gone).
    virtual void Rebuild(tFlightPathCache& cache);
    // Forgets the last rebuild's reading and rebuilds.
    void Invalidate(tFlightPathCache& cache);

    // The forecast from start for the path's horizon. Non-finite input makes it empty.
    void Build(const tPathStart& start);
    // The turn the entity's manoeuvre makes, worked out from the entity; false (an empty
    // path) when its state is not finite.
    bool Prepare(tEntity& entity, tPathStart& start) const;

    // The first segment holding t (within 0.00001 of its ends); -1 for none. start and
    // end get the times of the last segment examined.
    int32_t FindSegment(float t, float* start, float* end) const;
    void SegmentTimes(int32_t index, float* start, float* end) const;
    // (0, 0, 0) outside the path.
    tVector3 PositionAt(float t) const;
    tVector3 EndPosition() const;

    float GetSpeed() const { return fSpeed; }
    float GetHorizon() const { return fHorizon; }
    int32_t GetEntityID() const { return fEntityID; }
    uint32_t GetSpeedVariant() const { return fSpeedVariant; }
    uint32_t GetManoeuvre() const { return fManoeuvre; }
    int32_t GetSegmentCount() const { return fSegmentCount; }
    const tFlightPathSegment* GetSegments() const { return fSegments.data(); }
    const tFlightPathSegment& Segment(int32_t index) const { return fSegments[index]; }
    tFlightPathSegment& MutableSegment(int32_t index) { return fSegments[index]; }
    int32_t GetTurnRate() const { return fTurnRate; }
    int16_t GetTurnAmount() const { return fTurnAmount; }
    double GetLastUpdate() const { return fLastUpdate; }
    // Rebuilds made since construction.
    uint32_t GetRebuildCount() const { return fRebuilds; }

protected:
    void AddSegment(const tFlightPathSegment& segment);
    void Clear() { fSegmentCount = 0; }

    float fSpeed = 0.0f;
    float fHorizon;
    int32_t fEntityID;
    uint32_t fSpeedVariant;
    uint32_t fManoeuvre;
    double fLastUpdate = -1.0;
    int32_t fTurnRate = 0;
    int16_t fTurnAmount = 0;
    int32_t fSegmentCount = 0;
    uint32_t fRebuilds = 0;
    std::array<tFlightPathSegment, kMaxSegments> fSegments{};
};

// The forecast speed of a variant from the present speed.
float VariantSpeed(float speed, uint32_t variant);

// States beyond these are no entity's: a forecast from them (or towards such a point) is
// empty, so that no distance of the forecasts overflows.
constexpr float kMaxForecastCoordinate = 1.0e9f;
constexpr float kMaxForecastStateSpeed = 1.0e6f;
// A finite point within kMaxForecastCoordinate on every axis.
bool InForecastRange(const tVector3& point);

}  // namespace nAI

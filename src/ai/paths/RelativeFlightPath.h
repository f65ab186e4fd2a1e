#pragma once
// tRealitiveFlightPath: how an observed entity moves relative to an observer, or to a
// fixed point, over the forecast horizon. Both entities' own forecasts are merged into a
// chain of straight relative segments in a frame that turns with the observer's forecast
// heading; when the observer stands still (or for a point) the observed path is copied
// with the observer's position (or the point) as reference. Each segment keeps the
// range, aspect and bearings of its start seen from the reference, which the intercept
// queries of the cache solve in closed form.
#include "ai/paths/FlightPath.h"

#include <array>
#include <cstdint>

namespace nAI {

struct tRelativeRecord {
    float fRange0 = 0.0f;      // reference to the segment start
    int16_t fAspect = 0;       // 0..4096: segment heading against the bearing to the reference
    uint32_t fSide = 0;        // the side of that angle, as TurnDirection reports it
    uint16_t fBearingOut = 0;  // the segment start seen from the reference
    uint16_t fBearingIn = 0;   // the reference seen from the segment start
};

class tRealitiveFlightPath : public tShipFlightPath {
public:
    // observed keeps its present turn; the observer flies its variant and manoeuvre.
    tRealitiveFlightPath(float horizon, int32_t observed, int32_t observer, uint32_t observerVariant,
                         uint32_t observerManoeuvre);
    // Towards a fixed point.
    tRealitiveFlightPath(float horizon, int32_t observed, const tVector3& point);

    // Rebuilt when the frame reading changed since the last rebuild.
    void Rebuild(tFlightPathCache& cache) override;
    // At half strength when the drawing's relative mode shows the observer's manoeuvre;
    // a merged path in the observer's frame.
    void Draw(tView3D& view, const tPathDrawing& drawing, const tObserverFrame* frame) const override;

    // Merges two forecasts into relative segments (observed less observer, turned by
    // minus the observer's heading), up to the horizon or 24 segments.
    void Merge(const tShipFlightPath& observed, const tShipFlightPath& observer);
    // Copies a forecast as it is, with a reference point and heading.
    void CopyAbout(const tShipFlightPath& observed, const tVector3& reference, uint16_t heading);
    // Fills the relative records and the current range.
    void FillRecords(float radiusSum);

    int32_t GetObserverID() const { return fObserverID; }
    uint32_t GetObserverVariant() const { return fObserverVariant; }
    uint32_t GetObserverManoeuvre() const { return fObserverManoeuvre; }
    bool IsMoving() const { return fMoving != 0; }
    const tVector3& GetReference() const { return fReference; }
    uint16_t GetReferenceHeading() const { return fReferenceHeading; }
    const tRelativeRecord& Record(int32_t index) const { return fRecords[index]; }
    float GetRadiusSum() const { return fRadiusSum; }
    float GetCurrentRange() const { return fCurrentRange; }
    bool IsPointPath() const { return fPointPath; }

    // The centre distance from the reference at t (-1.0 outside the path).
    float CentreDistanceAt(float t) const;
    // The bearing of the position at t seen from the reference, 0..8191.
    int32_t BearingFromReference(float t) const;

private:
    uint32_t fDirty = 1;
    int32_t fObserverID = -1;
    uint32_t fObserverVariant = 0;
    uint32_t fObserverManoeuvre = 0;
    uint8_t fMoving = 0;
    tVector3 fReference{0.0f, 0.0f, 0.0f};
    uint16_t fReferenceHeading = 0;
    std::array<tRelativeRecord, kMaxSegments> fRecords{};
    float fRadiusSum = 0.0f;
    float fCurrentRange = 0.0f;
    bool fPointPath = false;
};

// The smallest centre distance from the reference along the path and its time: per
// segment the foot of the perpendicular when it lies within, else the segment's end; the
// first on ties. 1000.0 for both on an empty path.
float MinimumRangeOf(const tRealitiveFlightPath& path, float* time, float* range);

}  // namespace nAI

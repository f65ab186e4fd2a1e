#pragma once
// A request for the movement arrow, queued by the map panel and taken by the map
// control: kind 0 for an arrow from one hex to another for so many milliseconds. The
// empty request (kind -1, no hexes, duration all bits set) ends the current arrow.
#include "Meta/Servers/Values/HexPoint.h"

#include <cstdint>

struct tMovementArrowRequest {
    static constexpr uint32_t kNoDuration = 0xFFFFFFFF;

    tMovementArrowRequest() = default;
    tMovementArrowRequest(int32_t kind, const tHexPoint& from, const tHexPoint& to, uint32_t duration)
        : fKind(kind),
          fFrom(from),
          fTo(to),
          fDuration(duration)
    {
    }

    // Both hexes non-negative and a duration.
    bool IsValid() const
    {
        return fFrom.GetColumn() >= 0 && fFrom.GetRow() >= 0 && fTo.GetColumn() >= 0 && fTo.GetRow() >= 0 &&
               fDuration != kNoDuration;
    }

    int32_t fKind = -1;
    tHexPoint fFrom;
    tHexPoint fTo;
    uint32_t fDuration = kNoDuration;
};

/*
 * Copies one row of a constant table into the object's fields, so the getters give the sizes of
 * the zoom set last; the screen origin is not touched.
 */
#include "MetaClient/MetaClientMap/HexMetrics.h"

#include <array>

namespace {

struct tZoomRow {
    uint32_t fCellWidth, fRowHeight, fColumnStep, fOddColumnOffset, fEdgeInset, fCentreX, fCentreY;
};

constexpr std::array<tZoomRow, 3> kZoomRows{{
    {136, 114, 102, 57, 17, 68, 57},
    {104, 88, 78, 44, 13, 52, 44},
    {24, 22, 18, 11, 3, 12, 11},
}};

}  // namespace

tHexMetrics::tHexMetrics()
{
    SetZoom(1);
}

void tHexMetrics::SetZoom(int32_t zoom)
{
    // Tested while still signed, since -1 cast to size_t would index far past the table.
    if (zoom < 0 || zoom >= static_cast<int32_t>(kZoomRows.size()))
        return;
    const tZoomRow& row = kZoomRows[static_cast<size_t>(zoom)];
    fCellWidth = row.fCellWidth;
    fRowHeight = row.fRowHeight;
    fColumnStep = row.fColumnStep;
    fOddColumnOffset = row.fOddColumnOffset;
    fEdgeInset = row.fEdgeInset;
    fCentreX = row.fCentreX;
    fCentreY = row.fCentreY;
}

uint32_t tHexMetrics::GetColumnOffset(const tHexPoint& hex) const
{
    return (hex.GetColumn() & 1) != 0 ? fOddColumnOffset : 0;
}

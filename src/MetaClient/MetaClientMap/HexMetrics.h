#pragma once
// The pixel sizes of a hex at the three zoom levels (0 large, 1 normal, 2 tiny) and the
// screen position of the first visible column and row. Per zoom the column step is
// three quarters of the cell width, the odd-column offset and the centre's y half the
// row height, the centre's x half the cell width and the edge inset an eighth of it.
#include "Meta/Servers/Values/HexPoint.h"

#include <cstdint>

class tHexMetrics {
public:
    // Zoom 1.
    tHexMetrics();

    // Zoom 0, 1 or 2; any other level changes nothing.
    void SetZoom(int32_t zoom);
    void SetOriginX(uint32_t x) { fOriginX = x; }
    void SetOriginY(uint32_t y) { fOriginY = y; }

    uint32_t GetCellWidth() const { return fCellWidth; }
    uint32_t GetRowHeight() const { return fRowHeight; }
    uint32_t GetColumnStep() const { return fColumnStep; }
    uint32_t GetOddColumnOffset() const { return fOddColumnOffset; }
    uint32_t GetEdgeInset() const { return fEdgeInset; }
    uint32_t GetCentreX() const { return fCentreX; }
    uint32_t GetCentreY() const { return fCentreY; }
    uint32_t GetOriginX() const { return fOriginX; }
    uint32_t GetOriginY() const { return fOriginY; }
    // The odd-column offset for an odd column, else 0.
    uint32_t GetColumnOffset(const tHexPoint& hex) const;

private:
    uint32_t fCellWidth = 0;
    uint32_t fRowHeight = 0;
    uint32_t fColumnStep = 0;
    uint32_t fOddColumnOffset = 0;
    uint32_t fEdgeInset = 0;
    uint32_t fCentreX = 0;
    uint32_t fCentreY = 0;
    uint32_t fOriginX = 0;
    uint32_t fOriginY = 0;
};

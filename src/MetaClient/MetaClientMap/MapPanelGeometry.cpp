// The map panel's view geometry: the layout of the view for a rectangle, hex centres,
// hit tests, scrolling, centring and zoom.
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Rounds towards zero, so a column or row that fits only in part is not counted.
int32_t Truncated(float value)
{
    return static_cast<int32_t>(std::trunc(value));
}

}  // namespace

// Recomputes all that depends on the rectangle, the map size and the zoom: visible counts, scroll
// bounds, pixel origin and view port. The other methods read these results, so it must run after
// any of the three changes and before positions are asked for.
void tMetaClientMapPanel::SetViewRect(const tRect16& rect)
{
    tOptexLock lock(&fMapLock);
    const int32_t width = rect.fRight - rect.fLeft;
    const int32_t height = rect.fBottom - rect.fTop;
    const int32_t cw = static_cast<int32_t>(fMetrics.GetCellWidth());
    const int32_t rh = static_cast<int32_t>(fMetrics.GetRowHeight());

    // Neighbouring columns overlap by a quarter cell, so each takes three quarters of the width
    // and the last needs one more quarter. With cells of 104 by 88 in a view of 522 by 342, (522 -
    // 26) / 78 gives 6 columns and (342 - 44) / 88 gives 3 rows.
    const int32_t fitColumns = Truncated(static_cast<float>(width - (cw >> 2)) / (static_cast<float>(cw) * 0.75F));
    const int32_t fitRows = Truncated(static_cast<float>(height - (rh >> 1)) / static_cast<float>(rh));
    // The lower limit of 0 catches a rectangle smaller than the margin, whose quotient is
    // negative.
    const int32_t vc = std::max(0, std::min(fMapWidth, fitColumns));
    const int32_t vr = std::max(0, std::min(fMapHeight, fitRows));

    fMinColumn = 0;
    fMinRow = 0;
    // The last origin that still fills the view: a map 20 wide with 6 columns visible scrolls to
    // column 14 at most. A map that fits whole gets 0 and cannot scroll.
    fMaxColumn = static_cast<int16_t>(fMapWidth - vc);
    fMaxRow = static_cast<int16_t>(fMapHeight - vr);
    // The origin is clamped to the bounds of this layout: with the bounds of the one
    // before, a centring made once a new map's size came but before its first layout
    // (the log-on's, in the same pass as the size) was clamped to the empty map's.
    const tHexPoint origin = ClampToScrollBounds(fViewPort.GetScrollOrigin());

    int32_t left = tMapViewPort::GetScreenLeft();
    int32_t top = tMapViewPort::GetScreenTop();
    const int32_t fw = Truncated(static_cast<float>(fMapWidth) * static_cast<float>(cw) * 0.75F) + (cw >> 2);
    const int32_t fh = fMapHeight * rh + (rh >> 1);
    const int32_t vw = Truncated(static_cast<float>(vc) * static_cast<float>(cw) * 0.75F) + (cw >> 2);
    const int32_t vh = vr * rh + (rh >> 1);
    // A map narrower than the view is centred whole. A wider one has only its visible columns
    // centred, so the pixels left over are split between both sides: 6 columns take 494 of 522,
    // which moves the origin 14 to the right.
    if (fw < width)
        left += (width - fw) >> 1;
    else if (fw > width)
        left += (width - vw) >> 1;
    if (fh < height)
        top += (height - fh) >> 1;
    else if (fh > height)
        top += (height - vh) >> 1;
    fMetrics.SetOriginX(static_cast<uint32_t>(left));
    fMetrics.SetOriginY(static_cast<uint32_t>(top));
    // The clamped origin is passed both as the first column and row and as the scroll origin, so
    // that HexToScreen, which reads the former, and HitTest, which reads the latter, agree after a
    // layout.
    fViewPort.Set(static_cast<uint32_t>(origin.GetColumn()), static_cast<uint32_t>(origin.GetRow()),
                  static_cast<uint32_t>(vc), static_cast<uint32_t>(vr), origin);
}

tPoint16 tMetaClientMapPanel::HexToScreen(const tHexPoint& hex)
{
    tOptexLock lock(&fMapLock);
    return HexToScreenLocked(hex);
}

// The caller must hold fMapLock. Gives the hex's centre: with cells of 104 by 88 and the view at
// (0, 0), hex (3, 2) lies 3 * 78 + 52 = 286 right of the origin and 2 * 88 + 44 + 44 = 264 below
// it, one 44 being the odd column's offset.
tPoint16 tMetaClientMapPanel::HexToScreenLocked(const tHexPoint& hex) const
{
    // The unsigned view port values are cast to signed, so a hex left of or above the view gets a
    // negative distance instead of a wrapped one.
    const int64_t x = static_cast<int32_t>(fMetrics.GetOriginX()) +
                      (static_cast<int64_t>(hex.GetColumn()) - static_cast<int32_t>(fViewPort.GetFirstColumn())) *
                          fMetrics.GetColumnStep() +
                      fMetrics.GetCentreX();
    const int64_t y =
        static_cast<int32_t>(fMetrics.GetOriginY()) +
        (static_cast<int64_t>(hex.GetRow()) - static_cast<int32_t>(fViewPort.GetFirstRow())) * fMetrics.GetRowHeight() +
        fMetrics.GetColumnOffset(hex) + fMetrics.GetCentreY();
    return tPoint16{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Finds the hex under a screen point in two steps: a rectangular guess at column and row, then a
// correction where the point lies beyond a slanted edge. Gives (-1, -1) outside the window or the
// map. The correction can also yield a hex one step outside the map, so callers must check the
// range.
tHexPoint tMetaClientMapPanel::HitTest(tPoint16 point, const tRect16& /*rect*/, tMetaMapNormalHex* sprite)
{
    tOptexLock lock(&fMapLock);
    const tHexPoint none(-1, -1);
    const int32_t left = tMapViewPort::GetScreenLeft();
    const int32_t top = tMapViewPort::GetScreenTop();
    if (point.fX < left || point.fY < top || point.fX > left + kViewWidth - 1 || point.fY > top + kViewHeight - 1)
        return none;
    const int64_t step = fMetrics.GetColumnStep();
    const int64_t rowHeight = fMetrics.GetRowHeight();
    const int64_t inset = fMetrics.GetEdgeInset();
    const int64_t oddOffset = fMetrics.GetOddColumnOffset();
    const tHexPoint& origin = fViewPort.GetScrollOrigin();
    // From here the point is in pixels of the whole map, with the scrolled-off columns and rows
    // added back.
    const int64_t px = point.fX + origin.GetColumn() * step - static_cast<int32_t>(fMetrics.GetOriginX());
    int64_t py = point.fY + origin.GetRow() * rowHeight - static_cast<int32_t>(fMetrics.GetOriginY());
    if (px < 0 || py < 0 || px > fMapWidth * step + 2 * inset || py > rowHeight * fMapHeight + oddOffset)
        return none;
    // Subtracting the inset puts the border between two columns halfway along the slanted edge, so
    // the guess is at most one column off.
    int64_t c = (px - inset) / step;
    // Odd columns hang half a cell lower, so their rows are counted from there. A point above
    // their first row hits nothing.
    if ((c & 1) != 0)
        py -= oddOffset;
    if (py < 0 || py > rowHeight * fMapHeight)
        return none;
    int64_t r = py / rowHeight;
    const int64_t dx = px - c * step;
    const int64_t dy = py - r * rowHeight;
    const int64_t e = 2 * inset;
    // The slope of a slanted edge, which climbs half a row over e pixels: 44 / 26 for cells of 104
    // by 88.
    const float s = static_cast<float>(oddOffset) / static_cast<float>(e);
    const float fdx = static_cast<float>(dx);
    const float fdy = static_cast<float>(dy);
    const float offset = static_cast<float>(oddOffset);
    const bool even = (c & 1) == 0;
    if (dx < e) {
        // Above the upper left edge lies the left neighbour. Seen from an even column it is one
        // row up, as odd columns hang lower. The point (171, 178) gives c 2, r 2, dx 15 and dy 2;
        // the edge is at about 18.6, so the hit is (1, 1).
        if (-s * fdx + offset > fdy) {
            c -= 1;
            if (even)
                r -= 1;
        } else if (fdy > s * fdx + offset) {
            c -= 1;
            if (!even)
                r += 1;
        }
    } else if (dx > 3 * e) {
        // The distance to the cell's right border, negative inside the cell, so the right edges
        // mirror the left ones.
        const float beyond = static_cast<float>(dx - 4 * e);
        if (beyond * s + offset > fdy) {
            c += 1;
            if (even)
                r -= 1;
        } else if (fdy > -s * beyond + offset) {
            c += 1;
            if (!even)
                r += 1;
        }
    }
    if (sprite != nullptr) {
        tLockedPtrGuard<tHexList> hexes = fHexSprites.LockAndGetPointer();
        // The table is stored row by row. The index is checked because the edge correction may
        // have left the map.
        const int64_t index = c + r * fMapWidth;
        if (index >= 0 && index < static_cast<int64_t>(hexes->size()))
            *sprite = (*hexes)[static_cast<size_t>(index)];
    }
    return tHexPoint(static_cast<int32_t>(c), static_cast<int32_t>(r));
}

tHexPoint tMetaClientMapPanel::ClampToScrollBounds(const tHexPoint& hex)
{
    tOptexLock lock(&fMapLock);
    return tHexPoint(std::max<int32_t>(fMinColumn, std::min<int32_t>(fMaxColumn, hex.GetColumn())),
                     std::max<int32_t>(fMinRow, std::min<int32_t>(fMaxRow, hex.GetRow())));
}

// Moves the view one hex: 0 and 1 change the column up and down, 2 and 3 the row. Another
// direction only clamps. The layout comes first so that the step is limited by bounds that fit
// rect.
void tMetaClientMapPanel::Scroll(int32_t direction, const tRect16& rect)
{
    tOptexLock lock(&fMapLock);
    SetViewRect(rect);
    tHexPoint origin = ClampToScrollBounds(fViewPort.GetScrollOrigin());
    switch (direction) {
    case 0:
        origin.SetColumn(std::min<int32_t>(origin.GetColumn() + 1, fMaxColumn));
        break;
    case 1:
        origin.SetColumn(std::max<int32_t>(origin.GetColumn() - 1, fMinColumn));
        break;
    case 2:
        origin.SetRow(std::min<int32_t>(origin.GetRow() + 1, fMaxRow));
        break;
    case 3:
        origin.SetRow(std::max<int32_t>(origin.GetRow() - 1, fMinRow));
        break;
    default:
        break;
    }
    fViewPort.SetScrollOrigin(origin);
}

// Does not clamp: centring on (0, 0) with 6 by 3 hexes visible sets the origin to (-3, -1), and
// the next SetViewRect brings it back into the bounds.
void tMetaClientMapPanel::CentreOn(const tHexPoint& hex)
{
    tOptexLock lock(&fMapLock);
    const int64_t column = static_cast<int64_t>(hex.GetColumn()) - fViewPort.GetVisibleColumns() / 2;
    const int64_t row = static_cast<int64_t>(hex.GetRow()) - fViewPort.GetVisibleRows() / 2;
    fViewPort.SetScrollOrigin(tHexPoint(static_cast<int32_t>(column), static_cast<int32_t>(row)));
}

tHexPoint tMetaClientMapPanel::GetViewCentre()
{
    tOptexLock lock(&fMapLock);
    const tHexPoint& origin = fViewPort.GetScrollOrigin();
    return tHexPoint(static_cast<int32_t>(origin.GetColumn() + fViewPort.GetVisibleColumns() / 2),
                     static_cast<int32_t>(origin.GetRow() + fViewPort.GetVisibleRows() / 2));
}

// Signed 64-bit sums keep an empty view right: with no visible columns the last one is first - 1,
// so each hex counts as off screen.
bool tMetaClientMapPanel::IsOffScreen(const tHexPoint& hex)
{
    tOptexLock lock(&fMapLock);
    const int64_t firstColumn = fViewPort.GetFirstColumn();
    const int64_t firstRow = fViewPort.GetFirstRow();
    const bool inside = firstColumn <= hex.GetColumn() &&
                        hex.GetColumn() <= firstColumn + fViewPort.GetVisibleColumns() - 1 &&
                        firstRow <= hex.GetRow() && hex.GetRow() <= firstRow + fViewPort.GetVisibleRows() - 1;
    return !inside;
}

void tMetaClientMapPanel::SetZoom(int32_t level)
{
    tOptexLock lock(&fMapLock);
    fZoom = level;
    // The old centre must be read before the layout below changes the visible counts. The centring
    // comes after it, because CentreOn halves the new counts.
    const tHexPoint centre = GetViewCentre();
    fMetrics.SetZoom(level);
    SetViewRect(ViewRect());
    if (fHovered.GetColumn() >= 0 && fHovered.GetRow() >= 0)
        CentreOn(fHovered);
    else
        CentreOn(centre);
    RequestRedraw();
}

int32_t tMetaClientMapPanel::GetZoom()
{
    tOptexLock lock(&fMapLock);
    return fZoom;
}

// A type has an image only if exactly one bit is set, from bit 1 to bit 23. The image number is
// the bit's, except that bits 9 to 11 share image 6: 128 gives 7 and 512 gives 6. All else gives
// 0.
uint32_t tMetaClientMapPanel::TerrainImage(uint32_t terrainType)
{
    if (terrainType == 0 || (terrainType & (terrainType - 1)) != 0)
        return 0;
    const int bit = std::countr_zero(terrainType);
    if (bit == 0 || bit > 23)
        return 0;
    if (bit == 9 || bit == 10 || bit == 11)
        return 6;
    return static_cast<uint32_t>(bit);
}

// Returns a copy taken under the lock, so the caller's values belong to one layout and do not
// follow later ones.
tMapViewPort tMetaClientMapPanel::GetViewPort()
{
    tOptexLock lock(&fMapLock);
    return fViewPort;
}

tHexMetrics tMetaClientMapPanel::GetHexMetrics()
{
    tOptexLock lock(&fMapLock);
    return fMetrics;
}

// The rectangle holds columns and rows, not pixels.
tRect16 tMetaClientMapPanel::GetScrollBounds()
{
    tOptexLock lock(&fMapLock);
    return tRect16{fMinColumn, fMinRow, fMaxColumn, fMaxRow};
}

/*
 * Manages a block of 16-bit pixels and clips drawing requests to it before the sprite, fill and
 * line routines write. One constructor allocates and owns its block; the other and mReset borrow
 * the caller's, which must stay valid while the surface uses it. fRect holds the size in pixel
 * coordinates from 0,0, while fPosition and fBounds place the surface on the stage. fOrigin shifts
 * only sprite drawing. mDraw passes the visible part on to the stage.
 */
#include "Vantor/UI/Surface/Surface.h"

#include "Vantor/UI/Sprite/SpriteBlit.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Stage/MemBlocks.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

#include <algorithm>

namespace {

// Rectangles in 32 bits while they are computed: sprite corners may lie far outside.
struct tArea {
    int32_t fLeft, fTop, fRight, fBottom;
    // Right and bottom are exclusive, so equal edges already mean that no pixel is left.
    bool Empty() const { return fLeft >= fRight || fTop >= fBottom; }
    static tArea Of(const tRect16& r) { return {r.fLeft, r.fTop, r.fRight, r.fBottom}; }
    // Areas that do not meet give crossed edges: 0 to 10 cut with 20 to 30 becomes 20 to 10. Test
    // the result with Empty() before using it.
    tArea Cut(const tArea& o) const
    {
        return {std::max(fLeft, o.fLeft), std::max(fTop, o.fTop), std::min(fRight, o.fRight),
                std::min(fBottom, o.fBottom)};
    }
    tRect16 Rect() const { return MakeRect16(fLeft, fTop, fRight, fBottom); }
};

}  // namespace

tSurface::tSurface() = default;

tSurface::tSurface(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pitch, uint8_t keyed, uint8_t bottomUp)
{
    // A negative size would become a huge number in the unsigned pitch and byte count below, so it
    // is raised to 0 first.
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Rows never overlap: a pitch below the width is widened.
    pitch = std::max<uint32_t>(pitch, static_cast<uint32_t>(width) * 2);
    // Both factors are size_t, so the product is not limited to 32 bits where size_t is wider.
    auto* pixels = static_cast<uint16_t*>(MemAlloc(true, size_t{pitch} * static_cast<size_t>(height)));
    if (pixels == nullptr)
        throw tX5EngineErr::FromKey("tX5Error_X5SURFACE_Alloc");
    // The final 1 records ownership, which makes mFreePixels release the block later.
    mSetUp(pixels, x, y, width, height, pitch, keyed, bottomUp, 1);
}

tSurface::tSurface(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pitch, uint8_t keyed,
                   uint8_t bottomUp)
{
    mSetUp(pixels, x, y, width, height, pitch, keyed, bottomUp, 0);
}

tSurface::~tSurface()
{
    mFreePixels();
}

// A borrowed block is only forgotten. Clearing both fields makes a second call do nothing.
void tSurface::mFreePixels()
{
    if (fOwnsPixels != 0 && fPixels != nullptr)
        MemFree(fPixels);
    fPixels = nullptr;
    fOwnsPixels = 0;
}

// Overwrites fPixels without freeing it, so a surface that may own a block has to call mFreePixels
// first, as mReset does. The origin goes back to 0,0.
void tSurface::mSetUp(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pitch,
                      uint8_t keyed, uint8_t bottomUp, uint8_t owns)
{
    fPixels = pixels;
    SetRect16(fRect, 0, 0, width, height);
    fOrigin = tPoint16{};
    fPitch = pitch;
    fKeyed = keyed;
    fBottomUp = bottomUp;
    fOwnsPixels = owns;
    SetPoint16(fPosition, x, y);
    SetRect16(fBounds, x, y, x + width, y + height);
}

// The old block is released before the new one is taken over, so pixels must not be the block this
// surface owns. The pitch is used as given and must cover the width in bytes.
int32_t tSurface::mReset(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pitch,
                         uint8_t keyed, uint8_t bottomUp)
{
    mFreePixels();
    mSetUp(pixels, x, y, width, height, pitch, keyed, bottomUp, 0);
    return 0;
}

// The pitch counts bytes, hence the step through uint8_t. In a bottom-up surface 12 rows high with
// pitch 80, y 0 is row 11 and starts at byte 880. y is not checked and must lie within the height.
uint16_t* tSurface::mRow(int32_t y) const
{
    const int32_t row = fBottomUp != 0 ? fRect.fBottom - 1 - y : y;
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(fPixels) + static_cast<ptrdiff_t>(row) * fPitch);
}

bool tSurface::mDrawSprite(const void* sprite, int32_t x, int32_t y, const tRect16* clip, uint32_t tint, uint8_t mode)
{
    if (fPixels == nullptr || sprite == nullptr)
        return false;
    const tArea rect = tArea::Of(fRect);
    tArea clipArea = rect;
    if (clip != nullptr) {
        // The clip uses the same coordinates as x and y, so it is shifted by the origin as well:
        // with origin 10, a clip edge at 15 is pixel 5.
        const tArea given = tArea::Of(*clip);
        clipArea = tArea{given.fLeft - fOrigin.fX, given.fTop - fOrigin.fY, given.fRight - fOrigin.fX,
                         given.fBottom - fOrigin.fY}
                       .Cut(rect);
    }
    const tUISpriteHeader h = tUISpriteHeader::Read(static_cast<const uint8_t*>(sprite));
    // x and y say where the hot spot lands: at x 100, with a hot spot of 8 and no origin, the left
    // edge is 92.
    const int32_t left = x - h.fHotX - fOrigin.fX;
    const int32_t top = y - h.fHotY - fOrigin.fY;
    const tArea spriteArea{left, top, left + h.fWidth, top + h.fHeight};
    const tArea drawn = spriteArea.Cut(clipArea);
    if (drawn.Empty())
        return false;
    // The uncut corner goes along with the cut rectangle, because the visible part may begin
    // inside the sprite.
    DrawSprite(sprite, left, top, drawn.fLeft, drawn.fTop, drawn.fRight, drawn.fBottom, fPixels,
               static_cast<int32_t>(fPitch), fRect.fBottom, fBottomUp != 0, tint, mode != 0);
    return true;
}

bool tSurface::mFillRect(uint16_t colour, const tRect16* area, uint8_t framed, uint32_t thickness, uint16_t frameColour)
{
    if (fPixels == nullptr)
        return false;
    const tArea filled = area != nullptr ? tArea::Of(*area).Cut(tArea::Of(fRect)) : tArea::Of(fRect);
    if (filled.Empty())
        return false;
    FillRect16(colour, filled.fLeft, filled.fTop, filled.fRight, filled.fBottom, fPixels, static_cast<int32_t>(fPitch),
               fRect.fBottom, fBottomUp != 0);
    if (framed != 0) {
        // The right and bottom lines start at r and b, the first column and row past the fill, and
        // thicken away from it. mFillFramed instead keeps its frame inside the area.
        const auto [l, t, r, b] = filled;
        mDrawLine(frameColour, l, t, r, t, thickness, nullptr);
        mDrawLine(frameColour, l, b, r, b, thickness, nullptr);
        mDrawLine(frameColour, l, t, l, b, thickness, nullptr);
        mDrawLine(frameColour, r, t, r, b + 1, thickness, nullptr);
    }
    return true;
}

bool tSurface::mFillFramed(uint16_t colour, const tRect16* area, const tRect16* clip, uint8_t framed,
                           uint32_t thickness, uint16_t frameColour)
{
    if (fPixels == nullptr)
        return false;
    const tArea whole = area != nullptr ? tArea::Of(*area).Cut(tArea::Of(fRect)) : tArea::Of(fRect);
    // The clip limits what is painted but not where the frame lies: the frame is placed by whole,
    // so redrawing a part does not move it.
    const tArea filled = clip != nullptr ? tArea::Of(*clip).Cut(whole) : whole;
    if (filled.Empty())
        return false;
    FillRect16(colour, filled.fLeft, filled.fTop, filled.fRight, filled.fBottom, fPixels, static_cast<int32_t>(fPitch),
               fRect.fBottom, fBottomUp != 0);
    if (framed != 0) {
        const auto [l, t, r, b] = whole;
        // The cap keeps the conversion and the subtractions within 32 bits. For a right edge of
        // 100 and thickness 2, the line starts at 98 and fills columns 98 and 99.
        const auto n = static_cast<int32_t>(std::min<uint32_t>(thickness, 0x7FFF));
        const tRect16 cut = filled.Rect();
        mDrawLine(frameColour, l, t, r - n, t, thickness, &cut);
        mDrawLine(frameColour, l, b - n, r - n, b - n, thickness, &cut);
        mDrawLine(frameColour, l, t, l, b - n, thickness, &cut);
        mDrawLine(frameColour, r - n, t, r - n, b - n, thickness, &cut);
    }
    return true;
}

bool tSurface::mDrawLine(uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t thickness,
                         const tRect16* clip)
{
    if (fPixels == nullptr)
        return false;
    const tArea cut = clip != nullptr ? tArea::Of(*clip).Cut(tArea::Of(fRect)) : tArea::Of(fRect);
    if (cut.Empty())
        return false;
    const tRect16 clipRect = cut.Rect();
    // More lines than the surface is wide or high cannot add a pixel.
    const uint32_t lines = std::min<uint32_t>(thickness, 0x10000);
    // A thick line is the same thin line repeated, each copy one pixel further right or down. A
    // thickness of 0 draws nothing yet still answers true.
    for (uint32_t n = 0; n < lines; ++n) {
        const auto i = static_cast<int32_t>(n);
        // Vertical lines shift right and horizontal ones down. Sloped lines compare the signed
        // differences: from 0,0 to 10,4 the 4 is below 10, so the copies go down.
        int32_t dx = 0;
        int32_t dy = 0;
        if (x1 == x2)
            dx = i;
        else if (y1 == y2)
            dy = i;
        else if (y2 - y1 < x2 - x1)
            dy = i;
        else
            dx = i;
        DrawLine16(colour, x1 + dx, y1 + dy, x2 + dx, y2 + dy, clipRect, fPixels, static_cast<int32_t>(fPitch),
                   fRect.fBottom, fBottomUp != 0);
    }
    return true;
}

void tSurface::mDraw(const tRect16* clip)
{
    const tArea bounds = tArea::Of(fBounds);
    const tArea drawn = clip != nullptr ? tArea::Of(*clip).Cut(bounds) : bounds;
    // Tested before the stage and the clip, so a surface without pixels throws even when nothing
    // would be shown.
    if (fPixels == nullptr)
        throw tX5EngineErr::FromKey("tX5Error_X5SURFACE_InvalidBits");
    if (fStage == nullptr || drawn.Empty())
        return;
    // Rows are a pitch apart (not the width), and a bottom-up surface is read upwards.
    const auto rowPixels = static_cast<int32_t>(fPitch / 2);
    // The first row is the top one as seen. Bottom-up, it lies last in memory, and the negative
    // step, -40 pixels for a pitch of 80, leads to the row below it.
    const uint16_t* first = mRow(0);
    fStage->mBlitPixels(fBottomUp != 0 ? -rowPixels : rowPixels, first, fPosition.fX, fPosition.fY, fRect.fRight,
                        fRect.fBottom, drawn.Rect(), fKeyed != 0);
}

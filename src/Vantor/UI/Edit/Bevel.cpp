/*
 * Fills the face first, then draws one-pixel edges over it by moving a single set of corners
 * between strokes. The moves are relative, so their order matters.
 */
#include "Vantor/UI/Edit/Bevel.h"

#include "Vantor/UI/Surface/Surface.h"

namespace {

constexpr uint16_t kBlack = 0;

// A box's corners, moved as its edges are drawn one inside another.
struct tEdges {
    tSurface* fSurface;
    const tRect16* fClip;
    int32_t fLeft, fTop, fRight, fBottom;

    void mTopLeft(uint16_t c) const
    {
        fSurface->mDrawLine(c, fRight, fTop, fLeft, fTop, 1, fClip);
        fSurface->mDrawLine(c, fLeft, fTop, fLeft, fBottom, 1, fClip);
    }
    void mBottomRight(uint16_t c) const
    {
        fSurface->mDrawLine(c, fRight, fBottom, fLeft, fBottom, 1, fClip);
        fSurface->mDrawLine(c, fRight, fTop, fRight, fBottom, 1, fClip);
    }
    void mMove(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        fLeft += left, fTop += top, fRight += right, fBottom += bottom;
    }
};

}  // namespace

void DrawBevel(tSurface* surface, const tRect16& bounds, bool sunken, const tBevelColors& colours, const tRect16* clip)
{
    if (surface == nullptr)
        return;
    surface->mFillFramed(colours.fFace, &bounds, clip, 0, 0, 0);
    tEdges e{surface, clip, bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom};
    if (!sunken) {
        // For bounds 0, 0, 10, 10 the light edges meet at 0, 0 and run to 8; the dark ones then
        // lie on 8 and the black ones on 9, the last pixel inside the exclusive bounds.
        e.mMove(0, 0, -2, -2);
        e.mTopLeft(colours.fLight);
        e.mMove(1, 1, 0, 0);
        e.mBottomRight(colours.fDark);
        e.mMove(-1, -1, 1, 1);
        e.mBottomRight(kBlack);
    } else {
        // With the same bounds, black lies on 0, light on 1 and dark on 9.
        e.mMove(0, 0, -1, -1);
        e.mTopLeft(kBlack);
        e.mMove(1, 1, -1, -1);
        e.mTopLeft(colours.fLight);
        e.mMove(0, 0, 1, 1);
        e.mBottomRight(colours.fDark);
    }
}

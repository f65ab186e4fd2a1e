/*
 * Copies parts of the UI frame to a 16-bit target at the same coordinates. The list functions test
 * the target once and then hand each rectangle to CopyFrameRect, which clips it and picks a plain
 * row copy or the surface's own converting copy.
 */
#include "Vantor/UI/Glue/FrameCopy.h"

#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "Vantor/UI/Glue/RectList.h"

#include <cstddef>
#include <cstring>

namespace {

bool IsRowCopyFormat(const tGLPixFmt& format)
{
    return format.mGetCode() == kPixFmtARGB1555;
}

bool IsConvertedFormat(const tGLPixFmt& format)
{
    return format.mGetCode() == kPixFmtRGB555 || format.mGetCode() == kPixFmtRGB565;
}

// The 1-5-5-5 target: each row of the area copied unchanged (bit 15 stays 0).
void CopyRows(tGLSurface& frame, tGLSurface& target, const tGLRect& area)
{
    if (!target.mLock())
        return;
    // Both surfaces must be locked while their bits are used; if the second lock fails, the first
    // is given back.
    if (!frame.mLock()) {
        target.mUnlock();
        return;
    }
    const int framePitch = frame.mGetPitch();
    const int targetPitch = target.mGetPitch();
    // Byte offset of the area's first pixel: with a pitch of 1280, top 2 and left 10 give 2 * 1280
    // + 20 = 2580.
    const uint8_t* from = frame.mGetBits() + static_cast<ptrdiff_t>(area.fTop) * framePitch + area.fLeft * 2;
    uint8_t* to = target.mGetBits() + static_cast<ptrdiff_t>(area.fTop) * targetPitch + area.fLeft * 2;
    const auto rowBytes = static_cast<size_t>(area.mWidth()) * 2;
    // Row by row, because the two pitches may differ.
    for (int64_t y = 0; y < area.mHeight(); ++y)
        std::memcpy(to + y * targetPitch, from + y * framePitch, rowBytes);
    frame.mUnlock();
    target.mUnlock();
}

}  // namespace

bool CanCopyFrameTo(tGLSurface& target)
{
    const tGLPixFmt& format = *target.mGetPixFmt();
    if (format.mGetBitsPerPixel() != 16 || (!IsConvertedFormat(format) && !IsRowCopyFormat(format)))
        return false;
    // A trial lock, so a target that cannot be locked is turned down before any rectangle is
    // tried.
    if (!target.mLock())
        return false;
    target.mUnlock();
    return true;
}

void CopyFrameRect(tGLSurface& frame, tGLSurface& target, const tGLRect& rect)
{
    // Clipping to both surfaces keeps the unchecked pointer arithmetic of CopyRows inside their
    // bits.
    const tGLRect area = rect.mIntersect(*target.mGetBounds()).mIntersect(*frame.mGetBounds());
    if (area.mIsEmpty())
        return;
    if (IsRowCopyFormat(*target.mGetPixFmt()))
        CopyRows(frame, target, area);
    else
        target.mCopyRect(&area, &frame, area.fLeft, area.fTop);
}

void CopyFrameAreas(tGLSurface& frame, tGLSurface& target, const std::vector<tRect16>& areas)
{
    if (!CanCopyFrameTo(target))
        return;
    for (const tRect16& area : areas)
        CopyFrameRect(frame, target, tGLRect{area.fLeft, area.fTop, area.fRight, area.fBottom});
}

void CopyFrameRects(tGLSurface& frame, tGLSurface& target, tQBoxRectList& rects)
{
    if (!CanCopyFrameTo(target))
        return;
    // The position of the walk is held by the list itself, so nothing in the loop may restart it.
    for (const tGLRect* rect = rects.mFirst(); rect != nullptr; rect = rects.mNext())
        CopyFrameRect(frame, target, *rect);
}

#pragma once
// Copies of the UI frame buffer onto a program's 16-bit target. A 5-5-5 or 5-6-5
// target is copied through tGLSurface::mCopyRect from the frame-buffer surface (5-5-5
// bytes unchanged; 5-6-5 each pixel p as p + (p & 0x7FE0)); a 1-5-5-5 target takes the
// rows as they are. A target with a coverage plane (the GL view's overlay) covers what
// its mCopyRect writes. Any other format, and a target that cannot be locked, receive
// nothing.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "Vantor/UI/Core/Rect16.h"

#include <vector>

class tGLSurface;
class tQBoxRectList;

// Whether the glue can copy onto target.
bool CanCopyFrameTo(tGLSurface& target);
// Copies one rectangle (cut to the target and to the frame) at the same place.
void CopyFrameRect(tGLSurface& frame, tGLSurface& target, const tGLRect& rect);
// Each area, widened and cut to the target; nothing unless CanCopyFrameTo.
void CopyFrameAreas(tGLSurface& frame, tGLSurface& target, const std::vector<tRect16>& areas);
void CopyFrameRects(tGLSurface& frame, tGLSurface& target, tQBoxRectList& rects);

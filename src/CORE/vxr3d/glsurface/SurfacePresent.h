#pragma once
// Copies a rectangle of a surface into a rectangle of a window's frame (stretching
// when the sizes differ) and shows the frame. The window handle of the surface
// managers is the platform window. False when the surface's pixels cannot be reached,
// its format cannot be shown or the window refuses.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/glsurface/GLSurface.h"

namespace nPlatform {
class tWindow;
}

// The back surface format of a depth: 8 palette, 16 RGB555, 24 and 32 red-green-blue
// 8-8-8; false for any other depth.
bool BackSurfaceFormat(int bitsPerPixel, tGLPixFmt& format);

// The platform window a surface manager's window handle is.
inline nPlatform::tWindow* WindowOf(void* handle)
{
    return static_cast<nPlatform::tWindow*>(handle);
}

bool CopySurfaceToWindow(nPlatform::tWindow* window, tGLSurface* surface, const tGLRect& source,
                         const tGLRect& destination, bool present = true);

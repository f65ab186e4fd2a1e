/*
 * Keeps one surface in a function-local static and replaces the whole object on creation and
 * release, so a pointer from GetFrameBufferSurface must not be held across either call.
 */
#include "Vantor/UI/Glue/FrameBufferSurface.h"

#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <memory>

namespace {

std::unique_ptr<tSysMemSurf>& Surface()
{
    static std::unique_ptr<tSysMemSurf> surface = std::make_unique<tSysMemSurf>();
    return surface;
}

}  // namespace

tSysMemSurf* GetFrameBufferSurface()
{
    return Surface().get();
}

bool CreateFrameBufferSurface(uint8_t* pixels, int width, int height, int pitch)
{
    Surface() = std::make_unique<tSysMemSurf>();
    return Surface()->mCreate(tGLPixFmt(kPixFmtRGB555), width, height, pitch, pixels);
}

void ReleaseFrameBufferSurface()
{
    Surface() = std::make_unique<tSysMemSurf>();
}

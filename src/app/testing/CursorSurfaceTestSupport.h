#pragma once
// Test support for the software cursor on memory surfaces: a screen surface that
// records the areas blitted into it, a surface owner over two such surfaces (front and
// back, or one for both), and pixel access.
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"
#include "CORE/vxr3d/glsurface/PixelConvert.h"

#include <cstdint>
#include <vector>

namespace nCursorTest {

class tScreenSurface : public tGLSurfMgrSurf {
public:
    tScreenSurface(const tGLPixFmt& format, int width, int height) : tGLSurfMgrSurf(format, width, height)
    {
        mAddRef();  // never destroyed by a release: it lives on the test's stack
    }

    bool mCopyRect(const tGLRect* dst, tGLSurface* src, int srcX, int srcY) override
    {
        fCopies.push_back(dst ? *dst : *mGetBounds());
        return tGLSurfMgrSurf::mCopyRect(dst, src, srcX, srcY);
    }
    bool mCopyRectKeyed(const tGLRect* dst, tGLSurface* src, int srcX, int srcY, uint32_t key) override
    {
        fKeyedCopies.push_back(dst ? *dst : *mGetBounds());
        return tGLSurfMgrSurf::mCopyRectKeyed(dst, src, srcX, srcY, key);
    }

    uint32_t mPixel(int x, int y)
    {
        mLock();
        const uint32_t bytes = PixelBytes(*mGetPixFmt());
        const uint32_t value = ReadPixelValue(mGetBits() + y * mGetPitch() + x * static_cast<int>(bytes), bytes);
        mUnlock();
        return value;
    }
    void mFill(uint32_t pixel) { tGLSurfMgrSurf::mFillRect(pixel, nullptr); }
    void mForget()
    {
        fCopies.clear();
        fKeyedCopies.clear();
    }

    std::vector<tGLRect> fCopies;
    std::vector<tGLRect> fKeyedCopies;
};

class tCursorOwner : public tGLSurfMgr {
public:
    tCursorOwner(const tGLPixFmt& format, int width, int height)
        : fFrontSurface(format, width, height),
          fBackSurface(format, width, height)
    {
        fRefCount = 1;
    }

    bool mEnumDispModes(tDispModeCallback, void*) override { return false; }
    bool mOpenFullScreen(int, int, int, tGLWindowHandle, tGLWindowHandle, int) override { return true; }
    bool mOpenModeWindow(int, int, int, int, int, tGLWindowHandle, tGLWindowHandle) override { return true; }
    bool mOpenWindowed(int, int, int, tGLWindowHandle, tGLWindowHandle) override { return true; }
    tGLSurface* mGetFrontSurface() override { return fNoFront ? nullptr : &fFrontSurface; }
    tGLSurface* mGetBackSurface() override { return &fBackSurface; }
    bool mSwapBuffers(bool) override { return true; }
    bool mReserved13() override { return false; }
    bool mCopyToFront(const tGLRect*, const tGLRect*, tGLSurface*, int) override { return true; }
    bool mReserved15() override { return false; }
    void mDestroy() override {}
    // Memory surfaces whatever the hardware-blit flag says.
    tGLSurface* mCreateSurface(const tGLPixFmt* format, int width, int height, bool) override
    {
        ++fCreated;
        return tGLSurfMgr::mCreateSurface(format, width, height, false);
    }

    tScreenSurface fFrontSurface;
    tScreenSurface fBackSurface;
    bool fNoFront = false;
    int fCreated = 0;
};

}  // namespace nCursorTest

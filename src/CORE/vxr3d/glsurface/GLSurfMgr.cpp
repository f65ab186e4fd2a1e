/*
 * Implements the manager's reference count and the creation of off-screen surfaces in system
 * memory, where each attempt that fails stores its reason in fError.
 */
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"

#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"

#include <new>

void tGLSurfMgr::mDestroy()
{
    delete this;
}

int tGLSurfMgr::mAddRef()
{
    return ++fRefCount;
}

tGLSurfMgr* tGLSurfMgr::mReleaseToNull()
{
    mRelease();
    return nullptr;
}

int tGLSurfMgr::mRelease()
{
    --fRefCount;
    if (fRefCount < 0) {
        fRefCount = 0;
        return 0;
    }
    if (fRefCount == 0) {
        // The object is gone after this, so the result is a constant and not fRefCount.
        mDestroy();
        return 0;
    }
    return fRefCount;
}

tGLSurface* tGLSurfMgr::mCreateSurface(const tGLPixFmt* format, int width, int height, bool platformMemory)
{
    if (platformMemory) {
        fError = kSurfMgrNotSupported;
        return nullptr;
    }
    if (format == nullptr || width <= 0 || height <= 0 || !format->mIsValid()) {
        fError = kSurfMgrInvalidArgument;
        return nullptr;
    }
    auto* surface = new (std::nothrow) tGLSurfMgrSurf(*format, width, height);
    if (surface == nullptr) {
        fError = kSurfMgrOutOfMemory;
        return nullptr;
    }
    // The constructor cannot report failure, so a missing buffer is the sign of it. The half-made
    // surface is released before the error is stored.
    if (surface->mOwnedBits() == nullptr) {
        surface->mRelease();
        fError = kSurfMgrPlatformFailed;
        return nullptr;
    }
    fError = kSurfMgrOK;
    return surface;
}

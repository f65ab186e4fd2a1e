#pragma once
// Test support: a surface manager without a window whose every opening makes a plain
// memory back surface of the drawing size (5-5-5 unless another 16-bit format is given),
// so that a software view renders where a test can read it. The manager belongs to the
// test: releases never destroy it. Presenting counts and does nothing else.
//
// tSoftwareViewOnMemory gives a test the process's software view opened full screen on
// such a manager, closed and released at the end.
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/view3d/SWSurfChoice.h"
#include "CORE/vxr3d/view3d/SWView3D.h"

#include <cstdint>
#include <memory>

namespace nSWViewTest {

class tMemorySurfMgr : public tGLSurfMgr {
public:
    explicit tMemorySurfMgr(const tGLPixFmt& format = tGLPixFmt(kPixFmtRGB555)) : fFormat(format) {}
    ~tMemorySurfMgr() override { mClose(); }

    void mDestroy() override {}
    bool mEnumDispModes(tDispModeCallback callback, void* user) override
    {
        static constexpr int kModes[][3] = {{640, 480, 8}, {640, 480, 16}, {800, 600, 16}, {1024, 768, 32}};
        for (const auto& m : kModes)
            if (!callback(m[0], m[1], m[2], user))
                return false;
        return true;
    }
    bool mOpenFullScreen(int bits, int width, int height, tGLWindowHandle, tGLWindowHandle, int) override
    {
        return mOpen(bits, width, height);
    }
    bool mOpenModeWindow(int bits, int, int, int width, int height, tGLWindowHandle, tGLWindowHandle) override
    {
        return mOpen(bits, width, height);
    }
    bool mOpenWindowed(int bits, int width, int height, tGLWindowHandle, tGLWindowHandle) override
    {
        return mOpen(bits, width, height);
    }
    void mClose() override
    {
        if (fBack != nullptr)
            fBack->mRelease();
        fBack = nullptr;
    }
    tGLSurface* mGetFrontSurface() override { return nullptr; }
    tGLSurface* mGetBackSurface() override { return fBack; }
    bool mSwapBuffers(bool) override
    {
        ++fPresents;
        return fBack != nullptr;
    }
    bool mReserved13() override { return true; }
    bool mCopyToFront(const tGLRect*, const tGLRect*, tGLSurface*, int) override { return false; }
    bool mReserved15() override { return true; }

    // The format of the back surfaces of later openings.
    void mSetFormat(const tGLPixFmt& format) { fFormat = format; }
    int mPresents() const { return fPresents; }
    int mRefCount() const { return fRefCount; }
    // The back surface's pixel at (x, y), reading through a lock of its own.
    uint16_t mPixel(int x, int y)
    {
        if (fBack == nullptr || !fBack->mLock())
            return 0;
        const auto* row = reinterpret_cast<const uint16_t*>(fBack->mGetBits() + y * fBack->mGetPitch());
        const uint16_t value = row[x];
        fBack->mUnlock();
        return value;
    }

    bool fFailOpen = false;

private:
    bool mOpen(int bits, int width, int height)
    {
        mClose();
        if (fFailOpen || bits != 16) {
            fError = kSurfMgrCannotCreate;
            return false;
        }
        fBack = mCreateSurface(&fFormat, width, height, false);
        return fBack != nullptr;
    }

    tGLPixFmt fFormat;
    tGLSurface* fBack = nullptr;
    int fPresents = 0;
};

class tSoftwareViewOnMemory {
public:
    tSoftwareViewOnMemory(int32_t width, int32_t height, bool depthBuffer,
                          const tGLPixFmt& format = tGLPixFmt(kPixFmtRGB555))
        : fManager(format)
    {
        SetSurfaceManagerOverrideForTesting(&fManager);
        fView = static_cast<tSWView3D*>(CreateSoftwareView3D());
        fOpened = fView != nullptr && fView->mOpenFullScreen(nullptr, nullptr, width, height, nullptr, depthBuffer);
        SetSurfaceManagerOverrideForTesting(nullptr);
    }
    ~tSoftwareViewOnMemory()
    {
        if (fView != nullptr) {
            fView->mClose();
            fView->mRelease();
        }
    }
    tSoftwareViewOnMemory(const tSoftwareViewOnMemory&) = delete;
    tSoftwareViewOnMemory& operator=(const tSoftwareViewOnMemory&) = delete;

    bool mOpened() const { return fOpened; }
    tSWView3D* operator->() { return fView; }
    tSWView3D& operator*() { return *fView; }
    tMemorySurfMgr& mManager() { return fManager; }

private:
    tMemorySurfMgr fManager;
    tSWView3D* fView = nullptr;
    bool fOpened = false;
};

}  // namespace nSWViewTest

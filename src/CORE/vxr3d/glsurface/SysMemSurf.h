#pragma once
// A surface over pixel memory that the caller owns and describes with mCreate. It counts
// references and locks itself; only the 256-entry palette (present while the format is
// the palette format) is its own. System memory is never lost and has no platform
// object. Until a successful mCreate it has the empty format, a (0, 0, 0, 0) rectangle
// and no pixels, so mLock fails.
#include "CORE/vxr3d/glsurface/GLSurface.h"

#include <cstdint>
#include <memory>

class tSysMemSurf : public tGLSurface {
public:
    tSysMemSurf();
    ~tSysMemSurf() override;

    int mAddRef() override;
    int mRelease() override;
    const tGLPixFmt* mGetPixFmt() override { return &fPixFmt; }
    const tGLRect* mGetBounds() override { return &fBounds; }
    bool mIsVideoMemory() override { return false; }
    void* mGetNativeSurface() override { return nullptr; }
    bool mLock() override;
    bool mUnlock() override;
    int mGetLockCount() override { return fLockCount; }
    int mGetPitch() override { return fLockCount >= 1 ? fPitch : 0; }
    uint8_t* mGetBits() override { return fLockCount >= 1 ? fBits : nullptr; }
    bool mIsLost() override { return false; }
    bool mRestore() override { return true; }
    tGLColor* mGetPalette() override { return fPalette.get(); }
    // False without palette, or when first + count passes 256 (or entries is null).
    bool mSetPaletteEntries(uint32_t first, uint32_t count, const tGLColor* entries) override;
    bool mGetPaletteEntries(uint32_t first, uint32_t count, tGLColor* out) override;

    // Describes the memory at bits: width × height pixels of format, rows pitch bytes
    // apart. Refused, leaving the surface as it was, when |pitch| is smaller than a row,
    // when bits is null, pitch is 0, width or height is not positive, or the format is
    // not valid. A palette format keeps (or gets) its palette and takes min(count, 256)
    // entries from paletteEntries when given; any other format drops the palette. The
    // lock count starts again at 0.
    virtual bool mCreate(const tGLPixFmt& format, int width, int height, int pitch, uint8_t* bits,
                         const tGLColor* paletteEntries = nullptr, uint32_t paletteCount = kGLPaletteSize);

protected:
    uint32_t fRefCount = 1;
    tGLRect fBounds;
    tGLPixFmt fPixFmt;
    int32_t fLockCount = 0;
    uint8_t* fBits = nullptr;
    int32_t fPitch = 0;
    std::unique_ptr<tGLColor[]> fPalette;
};

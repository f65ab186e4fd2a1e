#pragma once
// The system-memory surface that a surface manager creates: a tSysMemSurf that owns its
// pixel buffer. The buffer is allocated at construction (rows padded to 32 bits, zeroed)
// and freed at destruction, or as soon as a later mCreate points the surface elsewhere.
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <cstdint>
#include <memory>

class tGLSurfMgrSurf : public tSysMemSurf {
public:
    // Without a usable format and a positive size, or when the buffer cannot be had,
    // the surface stays empty and mOwnedBits is null.
    tGLSurfMgrSurf(const tGLPixFmt& format, int width, int height);
    ~tGLSurfMgrSurf() override;

    using tSysMemSurf::mCreate;
    // tSysMemSurf::mCreate without palette entries; the owned buffer goes when the
    // surface no longer points at it.
    virtual bool mCreate(const tGLPixFmt& format, int width, int height, int pitch, uint8_t* bits);

    const uint8_t* mOwnedBits() const { return fOwnedBits.get(); }

    // The row size in bytes: bits per pixel × width rounded up to 32 bits; 0 when it
    // does not fit a pitch.
    static int RowPitch(uint32_t bitsPerPixel, int width);

protected:
    std::unique_ptr<uint8_t[]> fOwnedBits;
};

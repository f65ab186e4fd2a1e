#pragma once
// One texture of the hardware view: a CPU surface of the chosen format that 2D code and
// the loader write, and the GL texture it is uploaded to. The record owns both: the
// surface is the one the texture slots return, counted but never destroyed by a
// release, and it is emptied (no format, no pixels, no GL texture) rather than freed
// while the view is open. Writes mark it for upload; palettized pixels are expanded to
// 32 bits on upload.
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <cstdint>
#include <vector>

namespace nPlatform {
class tGLDevice;
}

class tD3DTexSurf : public tSysMemSurf {
public:
    int mAddRef() override { return static_cast<int>(++fRefCount); }
    int mRelease() override { return fRefCount > 1 ? static_cast<int>(--fRefCount) : static_cast<int>(fRefCount); }
    bool mUnlock() override;
    bool mSetPaletteEntries(uint32_t first, uint32_t count, const tGLColor* entries) override;

    // Pixels of format and size (zeroed), with the palette when given.
    bool mAttach(const tGLPixFmt& format, int width, int height, const tGLColor* palette);
    void mEmpty();
    bool mIsEmpty() const { return fBits == nullptr; }

    // Sends the pixels to the GL texture when they changed; false on a GL error.
    bool mUploadIfDirty(nPlatform::tGLDevice& device, bool alphaPalette);

    uint32_t fGLTexture = 0;
    bool fDirty = false;

private:
    std::vector<uint8_t> fStore;
};

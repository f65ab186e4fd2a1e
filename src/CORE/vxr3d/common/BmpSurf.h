#pragma once
// A system-memory surface that shows a locked tTexBmp: row 0 is the top of the picture
// (a bottom-up image is shown from its last stored row with a negative pitch), 8-bit
// images with their palette, 16-bit as 5-5-5, 24- and 32-bit as 8-8-8.
//
// The surface holds one lock of the image it shows for as long as it shows it; the
// image must outlive the surface. A load that fails (false, or a tErrInfo thrown by the
// image's lock) leaves the surface showing what it showed before.
#include "CORE/vxr3d/common/TexBmp.h"
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

class tBmpSurf : public tSysMemSurf {
public:
    // Loads image (nothing when null).
    explicit tBmpSurf(tTexBmp* image = nullptr);
    ~tBmpSurf() override;

    // Locks image and shows it, letting go of the image shown before. False, with the
    // image unlocked again, for a null or undescribed image, a depth other than 8, 16,
    // 24 and 32, and an 8-bit image without palette.
    virtual bool mLoad(tTexBmp* image);

    tTexBmp* mGetImage() const { return fImage; }
    bool mOwnsLock() const { return fOwnsLock != 0; }

private:
    tTexBmp* fImage = nullptr;
    uint8_t fOwnsLock = 0;
};

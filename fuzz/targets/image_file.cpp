// The BMP and PCX image reader: describes the input as an image, locks it (reading the
// pixels and palette), shows it on a bitmap surface and converts it to 5-6-5. Damaged
// input must end in a located error or a refusal.
#include "CORE/vxr3d/common/BmpSurf.h"
#include "CORE/vxr3d/common/TexBmp.h"
#include "CORE/vxr3d/glsurface/SysMemSurf.h"
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/ErrInfo.h"

#include <cstdint>
#include <vector>

namespace {

void Show(tTexBmp& image)
{
    tBmpSurf surface;
    if (!surface.mLoad(&image))
        return;
    const tGLRect* bounds = surface.mGetBounds();
    // A corner of at most 64 × 64 pixels, converted.
    const int width = static_cast<int>(bounds->mWidth() < 64 ? bounds->mWidth() : 64);
    const int height = static_cast<int>(bounds->mHeight() < 64 ? bounds->mHeight() : 64);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 2);
    tSysMemSurf target;
    if (!target.mCreate(tGLPixFmt(kPixFmtRGB565), width, height, width * 2, pixels.data()))
        return;
    const tGLRect area{0, 0, width, height};
    nFuzz::Observe(target.mCopyRect(&area, &surface, 0, 0));
    for (uint8_t byte : pixels)
        nFuzz::Observe(byte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetCRTFileRootForTesting(nFuzz::Folder());
    nFuzz::WriteFile(data, size, "input.img");
    tTexBmp image;
    try {
        image.mInit("input.img");
        nFuzz::Observe(static_cast<uint64_t>(image.mGetKind()));
        nFuzz::Observe(static_cast<uint64_t>(image.mGetImageSize()) + image.mGetDataOffset() +
                       image.mGetPaletteOffset() + image.mGetPaletteCount());
        if (!image.mLock())
            return 0;
        const uint8_t* pixels = image.mGetPixels();
        for (int32_t i = 0; i < image.mGetImageSize(); i += 61)
            nFuzz::Observe(pixels[i]);
        if (const tGLColor* palette = image.mGetPaletteBuf())
            for (uint32_t i = 0; i < image.mGetPaletteCount(); ++i)
                nFuzz::Observe(palette[i].mARGB());
        Show(image);
        image.mUnlock();
    } catch (const tErrInfo& info) {
        nFuzz::Observe(info.fLocation);
        nFuzz::Observe(info.fMessage);
    }
    return 0;
}

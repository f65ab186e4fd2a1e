/*
 * Loads the marker grid from the interface bitmap archive into one shared sprite and packs the
 * overlay's three colours for the same pixel format. Load releases the old image first, so it can
 * be repeated for another surface.
 */
#include "battle/screen/OffscreenIconSheet.h"

#include "CORE/vxr3d/common/BmpSurf.h"
#include "CORE/vxr3d/common/TexBmpZip.h"
#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "app/ShellArchives.h"
#include "battle/screen/OverlayPixels.h"

namespace tState_Namespace_Tactical {

void tOffscreenIconSheet::Load(tGLSurface& surface)
{
    Release();
    const tGLPixFmt* format = surface.mGetPixFmt();
    // Without a format the sheet stays empty and the colours keep their earlier values.
    if (format == nullptr)
        return;
    try {
        tTexBmpZip image(GetInterfaceBitmapArchive());
        image.mInit(kPath);
        tBmpSurf source;
        if (source.mLoad(&image) && mCreate(format, &source, true, 0))
            mSetHotSpot(0, 0);
        image.mClose();
    } catch (const tErrInfo&) {
        Release();
    }
    fColour1 = PackColor(*format, tGLColor{0, 255, 255, 255});
    fColour2 = PackColor(*format, tGLColor{0, 0, 255, 255});
    fColour3 = PackColor(*format, tGLColor{0, 255, 0, 255});
}

tOffscreenIconSheet& OffscreenIconSheet()
{
    static tOffscreenIconSheet sheet;
    return sheet;
}

}  // namespace tState_Namespace_Tactical

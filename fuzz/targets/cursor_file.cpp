// The game's cursor reader: loads the input as a .cur file and, when it loads, gives
// it to a software cursor on a memory screen, shown and drawn once. Damaged input must
// end in a located error.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "app/CursorFile.h"
#include "app/MouseMgrEx.h"
#include "app/testing/CursorSurfaceTestSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetCRTFileRootForTesting(nFuzz::Folder());
    nFuzz::WriteFile(data, size, "input.cur");
    try {
        const tCursorImage cursor = LoadCursorFile("input.cur");
        nFuzz::Observe(static_cast<uint64_t>(cursor.fWidth) << 16 | cursor.fHeight);
        nCursorTest::tCursorOwner owner(tGLPixFmt(kPixFmtRGB565), 40, 40);
        tMouseMgr_Ex engine;
        engine.mSetPositionSource([](int32_t& x, int32_t& y) { return x = 30, y = 5, true; });
        if (!engine.mAttach(nullptr, nullptr, &owner, false, false))
            return 0;
        engine.mShow(true);
        nFuzz::Observe(engine.mSetImage(cursor.fImage.data(), cursor.fWidth, cursor.fHeight, cursor.fImageRowLength,
                                        cursor.fPalette.data(), cursor.mPaletteCount(), cursor.fHotX, cursor.fHotY,
                                        cursor.fMask.data(), cursor.fMaskRowLength));
        if (engine.mDrawToSurface(&owner.fBackSurface))
            engine.mSurfaceFlipped(&owner.fFrontSurface);
        for (int y = 0; y < 40; y += 3)
            for (int x = 0; x < 40; x += 3)
                nFuzz::Observe(owner.fBackSurface.mPixel(x, y));
    } catch (const tErrInfo& info) {
        nFuzz::Observe(info.fLocation);
        nFuzz::Observe(info.fMessage);
    }
    return 0;
}

#pragma once
// The battle overlay's sheet of marker images: rows of 20 pixels, one per race; in each
// row the marker box at x 0 (43 wide) and the side icons from x 43 in steps of 9; with
// it three colours packed for the frame surface (yellow, red, green). The overlay
// measures its texts in the drawing context's font, which draws them. One program-wide
// object; loaded by the first overlay of a surface, released when the application is
// activated again or resets its view. Main thread only.
#include "CORE/vxr3d/glsurface/GLSprite.h"

#include <cstdint>

class tGLSurface;

namespace tState_Namespace_Tactical {

class tOffscreenIconSheet : public tGLSprite {
public:
    static constexpr const char* kPath = "assets/bitmaps/ui/off-scr-icon-grid.bmp";
    static constexpr int32_t kRowHeight = 20;
    static constexpr int32_t kBoxWidth = 43;
    static constexpr int32_t kIconWidth = 9;

    ~tOffscreenIconSheet() override = default;

    // Reads the grid for the surface's pixel format; a missing or unreadable image leaves
    // the sheet empty (its blits draw nothing), and the colours are packed in every case.
    void Load(tGLSurface& surface);
    void Release() { mRelease(); }
    bool IsLoaded() const { return mGetData() != nullptr; }

    uint32_t fColour1 = 0;  // yellow
    uint32_t fColour2 = 0;  // red
    uint32_t fColour3 = 0;  // green
};

tOffscreenIconSheet& OffscreenIconSheet();

}  // namespace tState_Namespace_Tactical

#pragma once
// Test support: one fixed 64 x 64 scene that shows every part of the software view in a
// frame: a flat background, a Gouraud triangle, a tilted textured quad lit per vertex
// that the triangle cuts through (depth test), a keyed quad with the alpha test on, an
// additive quad, a line loop and points, in perspective. DrawGoldenScene loads its two
// textures into an opened view and draws one frame (begin, clear, draw, end).
#include "CORE/vxr3d/view3d/SWView3D.h"
#include "CORE/vxr3d/view3d/testing/SWViewTestSupport.h"

#include <cstdint>
#include <vector>

namespace nSWViewTest {

struct tScenePoint {
    float fX, fY, fZ;
    float fU, fV;
    float fRed, fGreen, fBlue;
};

inline void ScenePrimitive(tView3D& view, int32_t kind, const std::vector<tScenePoint>& points)
{
    view.mBegin(kind);
    for (const tScenePoint& p : points) {
        view.mColor(p.fRed, p.fGreen, p.fBlue);
        view.mTexCoord(p.fU, p.fV);
        view.mVertex(p.fX, p.fY, p.fZ);
    }
    view.mEnd();
}

// False when a texture could not be loaded.
inline bool DrawGoldenScene(tView3D& view)
{
    // An 8 x 8 checker of numbered cells: red, green, blue, white on one colour, greys
    // numbered by position on the other.
    tPalImage checker(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.mSet(x, y, static_cast<uint8_t>((x + y) % 2 == 0 ? 1 + y % 4 : 96 + 16 * y + 2 * x));
    // A 4 x 4 window: key index 1 around, green and blue inside.
    tPalImage keyed(4, 4, 1);
    keyed.mSet(1, 1, 2);
    keyed.mSet(2, 1, 3);
    keyed.mSet(1, 2, 3);
    keyed.mSet(2, 2, 2);
    if (!view.mLoadTexture(1, checker.mGet(), false, false) || !view.mLoadTexture(2, keyed.mGet(), true, true))
        return false;

    view.mSetPerspective(60.0f, 1.0f, 100.0f);
    const tMatrix4 identity(1);
    view.mSetCameraMatrix(&identity);
    view.mSetObjectMatrix(&identity);
    view.mSetCullMode(0);
    view.mSetClearColor(0, 0, 96);

    view.mBeginFrame();
    view.mClear(true, true);
    // Flat background over the left two thirds.
    ScenePrimitive(view, 9,
                   {{-6, -6, -9, 0, 0, 0.2f, 0.5f, 0.3f},
                    {2, -6, -9, 0, 0, 0.2f, 0.5f, 0.3f},
                    {2, 6, -9, 0, 0, 0.2f, 0.5f, 0.3f},
                    {-6, 6, -9, 0, 0, 0.2f, 0.5f, 0.3f}});
    // Gouraud triangle, red, green and blue corners.
    ScenePrimitive(view, 4, {{-2, -2, -5, 0, 0, 1, 0, 0}, {2, -2, -6, 0, 0, 0, 1, 0}, {0, 2.5f, -4, 0, 0, 0, 0, 1}});
    // Tilted checker, u and v from 0 to 2, lit from 1 down to 0.3.
    view.mBindTexture(1);
    ScenePrimitive(view, 9,
                   {{-2.5f, -1.5f, -3.5f, 0, 0, 1, 1, 1},
                    {0.5f, -1.5f, -6.5f, 2, 0, 0.6f, 0.6f, 0.6f},
                    {0.5f, 1.5f, -6.5f, 2, 2, 0.3f, 0.3f, 0.3f},
                    {-2.5f, 1.5f, -3.5f, 0, 2, 0.8f, 0.8f, 0.8f}});
    // Keyed window with the alpha test on.
    view.mSetAlphaTest(true);
    view.mBindTexture(2);
    ScenePrimitive(view, 9,
                   {{0.5f, 0.2f, -3, 0, 0, 1, 1, 1},
                    {2, 0.2f, -3, 1, 0, 1, 1, 1},
                    {2, 1.7f, -3, 1, 1, 1, 1, 1},
                    {0.5f, 1.7f, -3, 0, 1, 1, 1, 1}});
    view.mBindTexture(0);
    view.mSetAlphaTest(false);
    // Additive quad across the triangle and the checker.
    view.mSetBlending(true);
    ScenePrimitive(view, 9,
                   {{-1.5f, -2, -2.5f, 0, 0, 0.25f, 0.25f, 0.5f},
                    {1, -2, -2.5f, 0, 0, 0.25f, 0.25f, 0.5f},
                    {1, -0.5f, -2.5f, 0, 0, 0.25f, 0.25f, 0.5f},
                    {-1.5f, -0.5f, -2.5f, 0, 0, 0.25f, 0.25f, 0.5f}});
    view.mSetBlending(false);
    // A yellow line loop near the top and three white points.
    ScenePrimitive(view, 3,
                   {{-2.5f, 2.2f, -4.5f, 0, 0, 1, 1, 0},
                    {2.5f, 2.2f, -4.5f, 0, 0, 1, 1, 0},
                    {2.5f, 2.5f, -4.5f, 0, 0, 1, 1, 0},
                    {-2.5f, 2.5f, -4.5f, 0, 0, 1, 1, 0}});
    ScenePrimitive(view, 0,
                   {{-0.9f, -1, -2, 0, 0, 1, 1, 1}, {0, -1, -2, 0, 0, 1, 1, 1}, {0.9f, -1, -2, 0, 0, 1, 1, 1}});
    view.mEndFrame();
    return true;
}

// A 5-5-5 pixel as the window shows it: each channel widened by repeating its top bits.
inline uint32_t Expand555(uint16_t p)
{
    const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

}  // namespace nSWViewTest

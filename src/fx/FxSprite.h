#pragma once
// What the camera-facing effects share: atlas cells, drawing in camera space with the
// view and object matrices the identity, and the render settings a sprite changes,
// kept on entry and put back on exit.
#include "CORE/vxr3d/math/Vector3.h"

#include <array>
#include <cstddef>
#include <cstdint>

class tMatrix4;
class tView3D;

namespace nFxSprite {

// Texture corners divided by 256: (u0, v0) the cell's top left texel, (u1, v1) its bottom right.
struct tCell {
    float fU0, fV0, fU1, fV1;
};

// Cell n of an atlas of width × height texel cells laid row by row from the top of
// texture space (v = 255/256), columns per row.
constexpr tCell AtlasCell(int32_t n, int32_t columns, int32_t width, int32_t height)
{
    const int32_t u = width * (n % columns);
    const int32_t v = 255 - height * (n / columns);
    return {static_cast<float>(u) / 256.0f, static_cast<float>(v) / 256.0f, static_cast<float>(u + width - 1) / 256.0f,
            static_cast<float>(v - (height - 1)) / 256.0f};
}

// Cells 0 to count - 1 of such an atlas.
template <size_t kCount>
constexpr std::array<tCell, kCount> AtlasCells(int32_t columns, int32_t width, int32_t height)
{
    std::array<tCell, kCount> cells{};
    for (size_t n = 0; n < kCount; ++n)
        cells[n] = AtlasCell(static_cast<int32_t>(n), columns, width, height);
    return cells;
}

const tMatrix4& Identity();

// Sets the view and object matrices to the identity; the point in camera space (by
// tFxSystem::fCameraMatrix).
tVector3 EnterCameraSpace(tView3D& view, const tVector3& world);
// Puts the view's camera matrix back to tFxSystem::fCameraMatrix.
void LeaveCameraSpace(tView3D& view);

// The frame of a flipbook of frames looping rate times a second at effect-clock time t:
// the fraction of rate × t in frames steps, the last when the fraction is not below 1.
int32_t LoopFrame(float t, float rate, int32_t frames);

// A texture coordinate.
struct tUV {
    float fU, fV;
};

// One textured corner: the texture coordinate, then the vertex.
void Corner(tView3D& view, float u, float v, float x, float y, float z);

// A white quad (kind 7) of half size h about p in camera space over the cell, from the
// bottom left corner (u0, v1) counter-clockwise to the top left (u0, v0); nothing when
// the view refuses the primitive.
void UprightQuad(tView3D& view, const tCell& cell, const tVector3& p, float h);

// A quad (kind 7) of half size h about p in camera space with the corners A (-h, +h),
// B (-h, -h), C (+h, -h), D (+h, +h) in that order at the texture coordinates given;
// nothing when the view refuses the primitive. The colour is the caller's.
void CornerQuad(tView3D& view, const tVector3& p, float h, tUV a, tUV b, tUV c, tUV d);

// The flat ring of the shockwaves: with the camera matrix tFxSystem::fCameraMatrix and
// the object matrix a translation to the anchor, four quads in the x-y plane meeting at
// the anchor, together a square of half size l; each quad has the centre's coordinate
// at (0, 0, 0) and the others at its three outer corners.
void FlatRing(tView3D& view, const tVector3& anchor, float l, tUV centre, tUV first, tUV second, tUV third);

// Additive blending on, the shade mode given, cull mode 0 and, when asked, the hint flag
// on; each put back by the destructor (hint flag, additive, cull, shade).
class tSpriteSettings {
public:
    tSpriteSettings(tView3D& view, int32_t shadeMode, bool hintFlag = false);
    ~tSpriteSettings();
    tSpriteSettings(const tSpriteSettings&) = delete;
    tSpriteSettings& operator=(const tSpriteSettings&) = delete;

private:
    tView3D& fView;
    bool fHintSet;
    bool fAdditive;
    int32_t fCull;
    int32_t fShade;
    bool fHint = false;
};

}  // namespace nFxSprite

/*
 * Scatters coloured points evenly over a sphere and draws them as a distant background. Build has
 * to run before Draw has anything to show, and it replaces any earlier field; Draw borrows the
 * view's camera matrix, cull and shade modes and puts them back.
 */
#include "battle/screen/TacticalStarField.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "platform/CrtRand.h"

#include <cmath>
#include <numbers>

namespace tState_Namespace_Tactical {

uint32_t DrawStarColour()
{
    // Greens below 9 are drawn again, which leaves 9..255 and keeps stars from being nearly black.
    uint32_t green = 0;
    do
        green = static_cast<uint32_t>(nPlatform::CrtRand()) & 0xFFu;
    while (green < 9);
    return StarColour(green, static_cast<uint32_t>(nPlatform::CrtRand()));
}

uint32_t StarColour(uint32_t green, uint32_t k)
{
    // One k in 64 lifts blue by up to 16, and one in 256 also sets red to 255: green 100 gives
    // blue 116 for k 64, and blue 116 with red 255 for k 256.
    const uint32_t blue = (k & 0x3Fu) != 0 ? green : (green > 239 ? 255u : green + 16);
    const uint32_t red = (k & 0xFFu) != 0 ? green : 255u;
    return blue | (green << 8) | (red << 16) | (255u << 24);
}

void tTacticalStarField::Build(float radius, int32_t count)
{
    Clear();
    if (count <= 0)
        return;
    fPositions = std::make_unique<tVector3[]>(static_cast<std::size_t>(count));
    fColours = std::make_unique<uint32_t[]>(static_cast<std::size_t>(count));
    fCount = count;
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    for (int32_t i = 0; i < count; ++i) {
        const float a = RandomUnitFloat() * twoPi;
        // An even z in -1..1 with an even angle spreads the points evenly over the sphere; even
        // latitudes would crowd the poles.
        const float z = RandomUnitFloat() * 2.0f - 1.0f;
        const float s = std::sqrt(1.0f - z * z);
        fPositions[static_cast<std::size_t>(i)] = {std::cos(a) * s * radius, std::sin(a) * s * radius, z * radius};
        fColours[static_cast<std::size_t>(i)] = DrawStarColour();
    }
}

void tTacticalStarField::Clear()
{
    fCount = 0;
    fPositions.reset();
    fColours.reset();
}

void tTacticalStarField::Draw(tView3D* view) const
{
    if (view == nullptr)
        return;
    const int32_t cull = view->mSetCullMode(0);
    const int32_t shade = view->mSetShadeMode(3);
    const tMatrix4* const current = view->mGetCameraMatrix();
    const tMatrix4 kept = current != nullptr ? *current : tMatrix4();
    tMatrix4 moved = kept;
    float* const elements = moved.mGetElements();
    // Elements 3, 7 and 11 hold the translation; scaling them by kParallax changes how far the
    // stars shift with the camera, while the rotation stays whole.
    elements[3] *= kParallax;
    elements[7] *= kParallax;
    elements[11] *= kParallax;
    view->mSetCameraMatrix(&moved);
    const tMatrix4 identity;
    view->mSetObjectMatrix(&identity);
    if (view->mBegin(0)) {
        view->mBindTexture(0);
        for (int32_t i = 0; i < fCount; ++i) {
            view->mColorRGB(fColours[static_cast<std::size_t>(i)] & 0x00FFFFFFu);
            view->mVertexV(&fPositions[static_cast<std::size_t>(i)]);
        }
        view->mEnd();
    }
    view->mSetCameraMatrix(&kept);
    view->mSetShadeMode(shade);
    view->mSetCullMode(cull);
}

}  // namespace tState_Namespace_Tactical

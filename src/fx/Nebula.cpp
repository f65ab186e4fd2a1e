/*
 * Keeps the nebula's tint and draws it as an overlay. Colours from presets and from callers go
 * through mSetColorRGB, which stores the clamped value and the dimmed one that mDraw uses. mDraw
 * borrows the view: it saves the camera and three settings, draws under identity matrices without
 * depth, and puts the saved ones back.
 */
#include "fx/Nebula.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/VQXTexMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t kDirect3DView = 0x20;

// Preset 0 (and every number outside the table) is preset 1.
constexpr std::array<std::array<float, 3>, 6> kPresets{{
    {99 / 255.0f, 90 / 255.0f, 198 / 255.0f},
    {99 / 255.0f, 90 / 255.0f, 198 / 255.0f},
    {192 / 255.0f, 61 / 255.0f, 186 / 255.0f},
    {61 / 255.0f, 176 / 255.0f, 192 / 255.0f},
    {1.0f, 132 / 255.0f, 49 / 255.0f},
    {180 / 255.0f, 0.0f, 0.0f},
}};

tNebula_GlobalExt gTheNebula;

// One copy of the sky at depth z, its texture shifted by u.
void SkyCopy(tView3D& view, float u, float z)
{
    nFxSprite::Corner(view, u, 1, 0.6f, -0.6f, z);
    nFxSprite::Corner(view, u + 1, 1, -0.6f, -0.6f, z);
    nFxSprite::Corner(view, u + 1, 0, -0.6f, 0.6f, z);
    nFxSprite::Corner(view, u, 0, 0.6f, 0.6f, z);
}

}  // namespace

tNebula_Global* gNebula = &gTheNebula;

tNebula_GlobalExt::tNebula_GlobalExt()
{
    mSetPreset(1);
}

void tNebula_GlobalExt::mSetPreset(int32_t preset)
{
    const std::array<float, 3>& row = kPresets[preset >= 0 && preset <= 5 ? static_cast<size_t>(preset) : 0];
    mSetColorRGB(row[0], row[1], row[2]);
}

void tNebula_GlobalExt::mSetColorRGB(float red, float green, float blue)
{
    fColour = tVector3(std::clamp(red, 0.0f, 1.0f), std::clamp(green, 0.0f, 1.0f), std::clamp(blue, 0.0f, 1.0f));
    fDrawColour = fColour * kBrightness;
}

void tNebula_GlobalExt::mDraw(tView3D* view)
{
    if (view == nullptr)
        return;
    const bool hardware = (view->mGetCaps() & kDirect3DView) != 0;
    // The load is tried once: a failure or an absent manager leaves 0, which is no longer below 0.
    // On the hardware view even a disabled nebula takes its texture here.
    if (fTexture < 0 && (hardware || fEnabled))
        fTexture = gVQXTexMgr != nullptr
                       ? static_cast<int32_t>(gVQXTexMgr->mLoad("assets/textures/skybgnd-mono.BMP", 1, 0, 0))
                       : 0;
    if (!fEnabled)
        return;
    // Copied by value, because the identity replaces the view's camera below while the heading and
    // the restore still need it.
    const tMatrix4 camera = *view->mGetCameraMatrix();
    const bool additive = view->mSetAdditive(true);
    const int32_t shade = view->mSetShadeMode(3);
    const int32_t cull = view->mSetCullMode(0);
    view->mSetCameraMatrix(&nFxSprite::Identity());
    view->mSetObjectMatrix(&nFxSprite::Identity());
    view->mSetDepthBuffer(false);
    if (hardware) {
        // The heading in turns, -0.5 to 0.5: elements 1 and 0 give 0.25. The jump from 0.5 to -0.5
        // is one whole texture width for the first copy and two for the second.
        const float heading =
            static_cast<float>(std::atan2(camera.mGetElement(0, 1), camera.mGetElement(0, 0)) / (2 * std::numbers::pi));
        view->mBindTexture(static_cast<uint32_t>(fTexture));
        view->mColor(fDrawColour.fX, fDrawColour.fY, fDrawColour.fZ);
        if (view->mBegin(7)) {
            SkyCopy(*view, heading, -1.1f);
            SkyCopy(*view, 2 * heading, -1.15f);
            view->mEnd();
        }
    }
    view->mSetAdditive(additive);
    view->mSetCullMode(cull);
    view->mSetShadeMode(shade);
    view->mSetCameraMatrix(&camera);
    // Switched on whatever it was before; the object matrix likewise stays the identity.
    view->mSetDepthBuffer(true);
}

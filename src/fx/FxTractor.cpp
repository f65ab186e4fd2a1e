/*
 * Draws the beam in a frame whose z axis runs from the source at 0 to the target at the beam's
 * length, which EnterBeamFrame sets up and measures. Setup stores the end points and a bounding
 * sphere; Draw lays down the untextured spike first and then the textured rings, under one set of
 * sprite settings. Those settings live in an inner block so that they are undone before
 * LeaveCameraSpace runs.
 */
#include "fx/FxTractor.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBeam.h"
#include "fx/FxSprite.h"
#include "fx/present/FxState.h"

#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr int32_t kTractorTexture = 1;

void SpikeCorner(tView3D& view, const tVector3& colour, float x, float y, float z)
{
    view.mColor(colour.fX, colour.fY, colour.fZ);
    view.mVertex(x, y, z);
}

}  // namespace

const tVector3 tFx_Tractor::kBeamColour(0.3f, 0.36f, 0.98f);

tFx_Tractor* tFx_Tractor::Create()
{
    return new (std::nothrow) tFx_Tractor();
}

// Ring motion is timed from construction, so calling Setup again to move the end points does not
// restart it.
tFx_Tractor::tFx_Tractor() : fBirthTime(tFxSystem::fNow)
{
    fCull = true;
}

void tFx_Tractor::Setup(const tVector3& source, const tVector3& target, float scale)
{
    Start();
    fSource = source;
    fTarget = target;
    fScale = scale;
    // Half the length about the midpoint gives a sphere that just holds both ends.
    fRadius = (target - source).mLength() * 0.5f;
    fPosition = (source + target) * 0.5f;
}

void tFx_Tractor::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    float length = 0.0f;
    if (!nFxBeam::EnterBeamFrame(view, fSource, fTarget, length))
        return;
    {
        nFxSprite::tSpriteSettings settings(view, 5, true);
        const float age = tFxSystem::fNow - fBirthTime;
        view.mBindTexture(0);
        view.mSetCullMode(1);
        if (view.mBegin(7)) {
            const float n = 0.025f, f = 0.25f, L = length;
            const tVector3 black(0, 0, 0);
            const float near[4][2] = {{-n, -n}, {n, -n}, {n, n}, {-n, n}};
            const float far[4][2] = {{-f, -f}, {f, -f}, {f, f}, {-f, f}};
            // Each side: two near corners, then the far corners below them.
            for (const auto& [a, b] : {std::pair{1, 0}, std::pair{3, 2}, std::pair{2, 1}, std::pair{0, 3}}) {
                SpikeCorner(view, kBeamColour, near[a][0], near[a][1], 0);
                SpikeCorner(view, kBeamColour, near[b][0], near[b][1], 0);
                SpikeCorner(view, black, far[b][0], far[b][1], L);
                SpikeCorner(view, black, far[a][0], far[a][1], L);
            }
            // The near corners make a fifth quad that closes the narrow end; the wide end stays
            // open.
            for (const auto& corner : near)
                SpikeCorner(view, kBeamColour, corner[0], corner[1], 0);
            view.mEnd();
        }
        view.mSetCullMode(0);
        view.mBindTexture(tFxSystem::fTextures[kTractorTexture]);
        const float spacing = length * 0.083333336f;
        const float cycles = age * 2.5f;
        // Keeping the fraction of a cycle holds the shift below one spacing: at age 0.5, 1.25
        // cycles leave a quarter of a spacing.
        const float phase = (cycles - std::trunc(cycles)) * spacing;
        for (int32_t i = 0; i < kRings; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(kRings);
            const float w = 0.9f * f + 0.1f;
            const float z = length * f + phase;
            // The ring's two v edges move 0.1 opposite ways along the beam, so neighbouring rings
            // lean against each other.
            const float t = i % 2 == 0 ? -0.1f : 0.1f;
            const float b = 1.0f - z / length;
            view.mColor(b, b, b);
            if (!view.mBegin(7))
                continue;
            nFxSprite::Corner(view, kRing.fU0, kRing.fV0, -w, -w, z + t);
            nFxSprite::Corner(view, kRing.fU1, kRing.fV0, w, -w, z + t);
            nFxSprite::Corner(view, kRing.fU1, kRing.fV1, w, w, z - t);
            nFxSprite::Corner(view, kRing.fU0, kRing.fV1, -w, w, z - t);
            view.mEnd();
        }
    }
    nFxSprite::LeaveCameraSpace(view);
}

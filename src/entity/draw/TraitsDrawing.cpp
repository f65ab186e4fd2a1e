// The drawing of the props' traits: the monster's mouth, the plasma vent and the arc.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "entity/binding/EntityNeighbours.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/draw/EntityDrawing.h"
#include "entity/props/ElectricSparkTrait.h"
#include "entity/props/PlasmaVent.h"
#include "entity/props/ShipPiece.h"
#include "entity/props/WorldTraits.h"
#include "fx/FxGlowRibbon.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <cmath>

namespace {

using nEntityDraw::kShadeUnlit;
constexpr int32_t kLineStrip = 2;
using nEntityDraw::kQuads;
constexpr uint32_t kCapsDepthTest = 16;
// Half the side of the mouth's square, which is thus 12 units across.
constexpr float kMouthHalf = 6.0f;

tFxSystem::tClassTexture gMaw{"assets/textures/pk-maw.bmp"};

// Worked out at compile time, one cell for each frame. FrameAt's result is used as the index
// unchecked, so it has to stay within 0 to kFrames - 1.
constexpr std::array<nFxSprite::tCell, tETrait_DoomsdayMouth::kFrames> kMawCells =
    nFxSprite::AtlasCells<tETrait_DoomsdayMouth::kFrames>(4, 64, 64);

tVector3 Cross(const tVector3& a, const tVector3& b)
{
    return {a.fY * b.fZ - a.fZ * b.fY, a.fZ * b.fX - a.fX * b.fZ, a.fX * b.fY - a.fY * b.fX};
}

// A zero vector comes back unchanged, which avoids a division by zero.
tVector3 Unit(const tVector3& v)
{
    const float length = v.mLength();
    return length > 0.0f ? v * (1.0f / length) : v;
}

}  // namespace

void tEntityDrawing::DrawDoomsdayMouth(tETrait_DoomsdayMouth& mouth, tView3D* view)
{
    if (view == nullptr)
        return;
    gMaw.Acquire();
    nFxSprite::tSpriteSettings settings(*view, kShadeUnlit);
    const nFxSprite::tCell& cell = kMawCells[static_cast<std::size_t>(tETrait_DoomsdayMouth::FrameAt(tFxSystem::fNow))];
    view->mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    tVector3 p{0, 0, 0}, q{0, 0, 1};
    if (tPhysicalEntity* body = tPhysicalEntity::Of(mouth.GetOwner())) {
        // Both points go through DrawnPoint, so their difference is the body's x axis as drawn
        // this frame, turned with the body.
        const tVector3 ahead = mouth.GetOffset() + tVector3{1, 0, 0};
        p = body->DrawnPoint(mouth.GetOffset());
        q = body->DrawnPoint(ahead);
    }
    const tVector3 d = Unit(q - p);
    // s and u span the plane of the square across the facing d. For d = (1, 0, 0), s is (0, 1, 0)
    // and u is (0, 0, -1), so the square's +y edge points to world -z.
    const tVector3 s = Unit(Cross({0, 0, 1}, d));
    const tVector3 u = Unit(Cross(s, d));
    // The axes are the columns: s carries the square's x, u its y and d its normal. The
    // translation is left zero here and added afterwards, so that p is not rotated.
    const float elements[16] = {s.fX, u.fX, d.fX, 0, s.fY, u.fY, d.fY, 0, s.fZ, u.fZ, d.fZ, 0, 0, 0, 0, 1};
    tMatrix4 matrix(elements);
    matrix.mTranslateGlobal(p.fX, p.fY, p.fZ);
    view->mSetObjectMatrix(&matrix);
    view->mBindTexture(gMaw.Handle());
    view->mColor(1.0f, 1.0f, 1.0f);
    if (view->mBegin(kQuads)) {
        nFxSprite::Corner(*view, cell.fU0, cell.fV1, -kMouthHalf, -kMouthHalf, 0.0f);
        nFxSprite::Corner(*view, cell.fU1, cell.fV1, kMouthHalf, -kMouthHalf, 0.0f);
        nFxSprite::Corner(*view, cell.fU1, cell.fV0, kMouthHalf, kMouthHalf, 0.0f);
        nFxSprite::Corner(*view, cell.fU0, cell.fV0, -kMouthHalf, kMouthHalf, 0.0f);
        view->mEnd();
    }
    view->mBindTexture(0);
    view->mSetObjectMatrix(&nFxSprite::Identity());
    nFxSprite::LeaveCameraSpace(*view);
}

// Draws the live particles as squares in camera space: with camera and object matrices at the
// identity, offsets in x and y alone keep each square facing the viewer.
void tEntityDrawing::DrawPlasmaVent(tETrait_PlasmaVent& vent, tView3D* view)
{
    if (view == nullptr || vent.LiveCount() == 0 || vent.Placement() == nullptr)
        return;
    const bool depthTest = (view->mGetCaps() & kCapsDepthTest) != 0;
    view->mSetDepthTest(depthTest);
    // Particles overlap, and one that wrote depth could hide those drawn after it.
    view->mSetDepthWrite(false);
    // A copy, not the pointer: the view's camera is replaced on the next line, while the sort and
    // the restore at the end still need the old one.
    const tMatrix4 camera = *view->mGetCameraMatrix();
    view->mSetCameraMatrix(&nFxSprite::Identity());
    view->mSetObjectMatrix(&nFxSprite::Identity());
    {
        nFxSprite::tSpriteSettings settings(*view, kShadeUnlit);
        view->mColor(1.0f, 1.0f, 1.0f);
        view->mBindTexture(tFxSystem::fTextures[0]);
        if (view->mBegin(kQuads)) {
            // Has to come before the loop, which draws in the order of Live(), and takes the saved
            // camera because the view's own is now the identity.
            vent.SortForDrawing(camera);
            const float h = vent.GetHalfSize();
            constexpr float c = (16.0f - 2.0f * 0.251f) / 256.0f;
            for (int32_t i = 0; i < vent.LiveCount(); ++i) {
                const tVentParticle& particle = *vent.Live()[i];
                // The column wraps after 16 frames and the row changes with it: frame 17 gives 272
                // % 256 = 16, the same column as frame 1, but with t from 33 instead of 48.
                const float s = 0.251f + static_cast<float>((particle.fFrame * 16) % 256) / 255.0f;
                const float t = (particle.fFrame < 16 ? 48.0f : 33.0f) / 255.0f;
                const float g = tETrait_PlasmaVent::GreyOf(particle.fAge);
                const tVector3& v = particle.fViewPos;
                view->mColor(g, g, g);
                nFxSprite::Corner(*view, s, t + c, v.fX - h, v.fY + h, v.fZ);
                nFxSprite::Corner(*view, s, t, v.fX - h, v.fY - h, v.fZ);
                nFxSprite::Corner(*view, s + c, t, v.fX + h, v.fY - h, v.fZ);
                nFxSprite::Corner(*view, s + c, t + c, v.fX + h, v.fY + h, v.fZ);
            }
            view->mEnd();
        }
        view->mBindTexture(0);
    }
    view->mSetCameraMatrix(&camera);
    view->mSetDepthTest(true);
    view->mSetDepthWrite(true);
}

void tEntityDrawing::DrawElectricSpark(tETrait_ElectricSpark& spark, tView3D* view)
{
    const tMatrix4* placement = spark.Placement();
    if (view == nullptr || placement == nullptr || spark.PointCount() == 0)
        return;
    const tVector3 origin{placement->mGetElement(0, 3), placement->mGetElement(1, 3), placement->mGetElement(2, 3)};
    tVector3 seen;
    // Distance is taken from the placement's origin, not from the arc's ends, and compared
    // squared, which saves a root.
    view->mGetCameraMatrix()->mTransformPointTo(&seen, &origin);
    view->mSetDepthWrite(false);
    if (seen.mDot(seen) > tETrait_ElectricSpark::kFarSquared) {
        // Both setters hand back the former value, which is put back after the strip so that later
        // draws are unaffected.
        const bool additive = view->mSetAdditive(true);
        const int32_t shade = view->mSetShadeMode(kShadeUnlit);
        view->mSetObjectMatrix(placement);
        // The near ribbon's colour times its 0.85 strength: 0.7 * 0.85 = 0.595 and 1.0 * 0.85 =
        // 0.85, so the arc keeps its tint when it crosses the limit.
        view->mColor(0.595f, 0.595f, 0.85f);
        view->mBindTexture(0);
        if (view->mBegin(kLineStrip)) {
            for (int32_t i = 0; i < spark.PointCount(); ++i)
                view->mVertexV(&spark.Points()[i]);
            view->mEnd();
        }
        view->mSetShadeMode(shade);
        view->mSetAdditive(additive);
    } else {
        const float width = spark.GetJitter() * 0.25f;
        const tVector3 colour{0.7f, 0.7f, 1.0f};
        DrawGlowRibbon(view, placement, spark.Points(), spark.PointCount(), width, width, 0.85f, 0.85f, &colour,
                       &colour);
    }
    view->mSetDepthWrite(true);
}

void tEntityDrawing::DrawShipPiece(tEntity_ShipPiece& piece, tView3D* view)
{
    if (view != nullptr)
        view->mSetObjectMatrix(&piece.GetDrawMatrix());
    // DrawPiece is given only the index and style, so the piece's placement must already be set as
    // the object matrix.
    piece.GetPieces()->DrawPiece(view, piece.GetPieceIndex(), piece.GetStyle());
}

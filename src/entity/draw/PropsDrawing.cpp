// The drawing of the map's props: the star's corona, the wormhole, the map edge's walls
// and the dust clouds.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "entity/core/EntityMgr.h"
#include "entity/draw/EntityDrawing.h"
#include "entity/props/Astral.h"
#include "entity/props/DustCloud.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"
#include "fx/present/Visual3D.h"

#include <array>
#include <cmath>

namespace {

using nEntityDraw::kShadeUnlit;
constexpr int32_t kPoints = 0;
using nEntityDraw::kQuads;
constexpr float kCoronaHalf = 50.0f;

// Shared by all suns; each corona draw calls Acquire on all four before it uses a handle, since
// the clock decides which one is shown.
tFxSystem::tClassTexture gCorona[4] = {
    tFxSystem::tClassTexture{"assets/textures/Sun 1A.bmp"}, tFxSystem::tClassTexture{"assets/textures/Sun 1B.bmp"},
    tFxSystem::tClassTexture{"assets/textures/Sun 1C.bmp"}, tFxSystem::tClassTexture{"assets/textures/Sun 1D.bmp"}};

// u0, vA, u1, vB of each quadrant, in 256ths.
constexpr float kQuadrants[4][4] = {{0, 255, 127, 128}, {128, 255, 255, 128}, {0, 127, 127, 0}, {128, 127, 255, 0}};

// Unlit colours and culling off while a prop draws, put back afterwards.
class tUnlitSettings {
public:
    // Each setter returns the value it replaces, which the object keeps for its destructor.
    // Declare it as a named local: a temporary would put the settings back at once.
    explicit tUnlitSettings(tView3D& view)
        : fView(view),
          fShade(view.mSetShadeMode(kShadeUnlit)),
          fCull(view.mSetCullMode(0))
    {
    }
    ~tUnlitSettings()
    {
        fView.mSetCullMode(fCull);
        fView.mSetShadeMode(fShade);
    }
    tUnlitSettings(const tUnlitSettings&) = delete;
    tUnlitSettings& operator=(const tUnlitSettings&) = delete;

private:
    // Members are initialised in the order declared here, so the view reference must stay ahead of
    // the two settings read through it.
    tView3D& fView;
    int32_t fShade;
    int32_t fCull;
};

}  // namespace

// Shows one quarter of one of four textures on a square 100 units wide, built in camera space so
// that it faces the viewer from any side.
void tEntityDrawing::DrawSunCorona(tEntity_Astral_Sun& sun, tView3D* view)
{
    if (view == nullptr)
        return;
    for (tFxSystem::tClassTexture& texture : gCorona)
        texture.Acquire();
    int32_t frame = 0, quadrant = 0;
    // The frame picks the texture and the quadrant the row of kQuadrants; both come from the clock
    // alone, so the sun stores no animation state.
    tEntity_Astral_Sun::CoronaAt(tFxSystem::fNow, frame, quadrant);
    const tVector3 c = nFxSprite::EnterCameraSpace(*view, sun.GetPosition());
    {
        // The inner block ends the life of these settings before the camera space is left.
        nFxSprite::tSpriteSettings settings(*view, kShadeUnlit);
        const float* q = kQuadrants[quadrant];
        // Quadrant 1 gives u from 0.5 to about 0.996, with v about 0.996 at the top edge (vA) and
        // 0.5 at the bottom (vB).
        const float u0 = q[0] / 256.0f, vA = q[1] / 256.0f, u1 = q[2] / 256.0f, vB = q[3] / 256.0f;
        view->mBindTexture(gCorona[frame].Handle());
        view->mColor(1.0f, 1.0f, 1.0f);
        if (view->mBegin(kQuads)) {
            nFxSprite::Corner(*view, u0, vB, c.fX - kCoronaHalf, c.fY - kCoronaHalf, c.fZ);
            nFxSprite::Corner(*view, u1, vB, c.fX + kCoronaHalf, c.fY - kCoronaHalf, c.fZ);
            nFxSprite::Corner(*view, u1, vA, c.fX + kCoronaHalf, c.fY + kCoronaHalf, c.fZ);
            nFxSprite::Corner(*view, u0, vA, c.fX - kCoronaHalf, c.fY + kCoronaHalf, c.fZ);
            view->mEnd();
        }
        view->mBindTexture(0);
    }
    nFxSprite::LeaveCameraSpace(*view);
}

void tEntityDrawing::DrawWormHole(tEntity_Astral_WormHole& hole, tView3D* view)
{
    t3DVisual* model = hole.GetModel();
    if (model == nullptr || !hole.HasPropertyFlag(kPropertyDrawn))
        return;
    // A copy, so the spin and shift below never build up in the hole's own transform; the angle is
    // worked out afresh from the clock for each draw.
    tMatrix4 matrix = hole.GetDrawTransform();
    matrix.mRotateZRad(tEntity_Astral_WormHole::SpinAt(tFxSystem::fNow));
    // A shift along the global Z axis, so the spin and the hole's own rotation do not change its
    // direction.
    matrix.mTranslateGlobal(0.0f, 0.0f, -10.0f);
    if (view != nullptr)
        view->mSetObjectMatrix(&matrix);
    model->mDraw(view, 0.0f, 0);
}

void tEntityDrawing::DrawEdgeWalls(tEntity_Astral_Edge_O_Space& edge, tView3D* view)
{
    tEntity_Astral_Edge_O_Space::tWall walls[4];
    // Fills the array and returns how many entries count; the rest must not be read.
    const int32_t count = edge.Walls(walls);
    if (view == nullptr || count == 0)
        return;
    const tUnlitSettings settings(*view);
    const tVector3 colour = tEntity_Astral_Edge_O_Space::ColourOf(edge.GetWarning());
    view->mBindTexture(0);
    constexpr float h = tEntity_Astral_Edge_O_Space::kHalfWidth;
    constexpr float z = tEntity_Astral_Edge_O_Space::kDepth;
    for (int32_t i = 0; i < count; ++i) {
        const tVector3 along = walls[i].fTo - walls[i].fFrom;
        const float length = along.mLength();
        // A wall whose ends coincide has no direction, and the division below would be by zero.
        if (length == 0.0f)
            continue;
        const tVector3 x = along * (1.0f / length);
        const tVector3 y{-x.fY, x.fX, 0.0f};  // (0, 0, 1) × x
        // Read in fours, the wall's axes stand as columns. A wall along +Y has x = (0, 1, 0) and y
        // = (-1, 0, 0), so the first two rows are 0, -1, 0, 0 and 1, 0, 0, 0.
        const float elements[16] = {x.fX, y.fX, 0, 0, x.fY, y.fY, 0, 0, x.fZ, y.fZ, 1, 0, 0, 0, 0, 1};
        tMatrix4 matrix(elements);
        matrix.mSetTranslation(walls[i].fFrom.fX, walls[i].fFrom.fY, walls[i].fFrom.fZ);
        view->mSetObjectMatrix(&matrix);
        view->mColor(colour.fX, colour.fY, colour.fZ);
        if (!view->mBegin(kQuads))
            continue;
        // In the wall's own space the quad runs from 0 to its length along x and from -h to h
        // across, at the fixed depth z.
        view->mVertex(0.0f, -h, z);
        view->mVertex(0.0f, h, z);
        view->mVertex(length, h, z);
        view->mVertex(length, -h, z);
        view->mEnd();
    }
}

void tEntityDrawing::DrawDustCloud(tEntity_DustCloud& cloud, tView3D* view)
{
    if (view == nullptr)
        return;
    tVector3 eye{0, 0, 0};
    view->mGetEyePosition(&eye);
    const tVector3 apart = cloud.GetPosition() - eye;
    // LookAt takes the squared distance, so no root is needed: an offset of (3, 4, 0) passes 25.
    const float squared = apart.fX * apart.fX + apart.fY * apart.fY + apart.fZ * apart.fZ;
    const tEntity_DustCloud::tLook look = tEntity_DustCloud::LookAt(squared);
    if (look == tEntity_DustCloud::tLook::kNothing)
        return;
    // Copied by value because the view's camera matrix is replaced below, while the grains still
    // need the original and it is put back at the end.
    const tMatrix4 camera = *view->mGetCameraMatrix();
    // Additive blending stays off afterwards.
    view->mSetAdditive(false);
    const tUnlitSettings settings(*view);
    // The grains are brought into camera space by hand in the loop, so both of the view's matrices
    // must be the identity or they would be transformed twice.
    view->mSetCameraMatrix(&nFxSprite::Identity());
    view->mSetObjectMatrix(&nFxSprite::Identity());
    const bool squares = look == tEntity_DustCloud::tLook::kSquares;
    const std::array<std::array<float, 2>, 4>* corners = nullptr;
    if (squares) {
        view->mSetAlphaTest(true);
        view->mColor(1.0f, 1.0f, 1.0f);
        view->mBindTexture(tFxSystem::fTextures[5]);
        // Set only for squares; the points path leaves the pointer null and moves on to the next
        // grain before it would be read.
        corners = &tEntity_DustCloud::GetCorners(cloud.Manager().AppSeconds());
    } else {
        view->mColorRGB(0x7F7977);
        view->mBindTexture(0);
    }
    constexpr float kUV[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    if (view->mBegin(squares ? kQuads : kPoints)) {
        for (const tVector3& grain : cloud.Grains()) {
            const tVector3 world = cloud.GetPosition() + grain;
            tVector3 p;
            camera.mTransformPointTo(&p, &world);
            // In camera space the view looks along -Z, so grains level with the eye or behind it
            // are dropped. Written as a negation, the test also drops a grain whose depth is not a
            // number.
            if (!(p.fZ < 0.0f))
                continue;
            if (!squares) {
                view->mVertexV(&p);
                continue;
            }
            // The offsets are added after the transform, so the squares lie flat to the screen
            // whichever way the camera turns, and all grains of a draw share one shape.
            for (int32_t i = 0; i < 4; ++i)
                nFxSprite::Corner(*view, kUV[i][0], kUV[i][1], p.fX + (*corners)[static_cast<std::size_t>(i)][0],
                                  p.fY + (*corners)[static_cast<std::size_t>(i)][1], p.fZ);
        }
        view->mEnd();
    }
    if (squares) {
        view->mSetAlphaTest(false);
        view->mBindTexture(0);
    }
    // Puts the scene's camera back for whatever draws next; the shade and cull modes follow when
    // the settings object goes out of scope, while the object matrix stays the identity.
    view->mSetCameraMatrix(&camera);
}

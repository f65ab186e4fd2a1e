/*
 * Draws ships, other physical entities and hit displays from their current state. A static object
 * installs the one tEntityDrawing during static initialisation, and the presentation's calls
 * arrive there. DrawShip picks one of three ways to draw the model, then runs the base entity's
 * draw and the hit display, which sit outside the model's visibility test. With a null view the
 * matrices and the hit display are skipped, but the models are still asked to draw.
 */
#include "entity/draw/EntityDrawing.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "entity/core/CameraRange.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipHitDisplay.h"
#include "entity/specs/ShipEnums.h"
#include "fx/VQXTexMgr.h"
#include "fx/Visual3DModel.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <cmath>

namespace {

// A squadron's craft in the model's space, from its leader back.
constexpr int32_t kSquadronSize = 6;
// Each row is an x, y, z offset; a squadron of n craft uses the first n rows, so row 0 keeps a
// lone craft on the ship's own position.
constexpr float kSquadronFormation[kSquadronSize][3] = {{0, 0, 0},  {-2, -2, 0}, {2, -2, 0},
                                                        {0, -3, 0}, {-2, -4, 0}, {2, -4, 0}};

using nEntityDraw::kShadeUnlit;
constexpr int32_t kTriangles = 4;
constexpr uint32_t kCapsTextures = 0x20;
constexpr uint32_t kBlendOne = 2;
constexpr uint32_t kBlendSourceAlpha = 64;

float Dot(const tVector3& a, const tVector3& b)
{
    return a.fX * b.fX + a.fY * b.fY + a.fZ * b.fZ;
}

uint32_t LoadTexture(const char* name)
{
    // Without a texture manager this gives 0, the value this drawing binds for no texture.
    return gVQXTexMgr != nullptr ? gVQXTexMgr->mLoad(name, 1, 0, 0) : 0;
}

// Two triangles over the mesh vertices a, b, c, d unless all four are black.
void DrawQuad(const std::vector<tShipHitDisplay::tVertex>& vertices, tView3D& view, int32_t a, int32_t b, int32_t c,
              int32_t d)
{
    using tVertex = tShipHitDisplay::tVertex;
    const tVertex* corners[4] = {&vertices[a], &vertices[b], &vertices[c], &vertices[d]};
    if (std::all_of(std::begin(corners), std::end(corners),
                    [](const tVertex* v) { return tShipHitDisplay::IsBlack(*v); }))
        return;
    // The corners go round the quad, so the two triangles share the diagonal from a to c.
    for (int32_t corner : {0, 1, 2, 0, 2, 3}) {
        const tVertex& vertex = *corners[corner];
        // Packed as red, green, blue from the high byte down: 255, 128, 0 gives 0xFF8000.
        view.mColorRGB(static_cast<uint32_t>(vertex.fRed) << 16 | static_cast<uint32_t>(vertex.fGreen) << 8 |
                       vertex.fBlue);
        view.mTexCoord(vertex.fU, vertex.fV);
        view.mVertexV(&vertex.fPosition);
    }
}

// Installed before the entry point, in every program that links the drawing.
const struct tInstall {
    // EntityDrawing() builds its object on this first call, so the pointer handed over is valid
    // whatever order the program's statics start in.
    tInstall() { InstallEntityPresentation(&EntityDrawing()); }
} kInstall;

}  // namespace

tEntityDrawing& EntityDrawing()
{
    static tEntityDrawing sDrawing;
    return sDrawing;
}

void tEntityDrawing::DrawPhysical(tPhysicalEntity& entity, tView3D* view)
{
    t3DVisual* model = entity.GetModel();
    if (model == nullptr || !entity.HasPropertyFlag(kPropertyDrawn))
        return;
    if (view != nullptr)
        view->mSetObjectMatrix(&entity.GetDrawTransform());
    model->mDraw(view, 0.0f, 0);
}

void tEntityDrawing::DrawShip(tEntityShip& ship, tView3D* view)
{
    t3DVisual* model = ship.GetModel();
    if (model != nullptr && ship.HasPropertyFlag(kPropertyDrawn) &&
        ship.GetIntelligenceLevel() < tEntityShip::kHiddenIntelligence) {
        if (view != nullptr)
            view->mSetObjectMatrix(&ship.GetDrawTransform());
        const tHullTraits hull = HullTraitsOf(ship.GetHullType());
        const bool lateHull = hull.fDrawnWhole;
        // Damage is the lost share of the hull: a fraction of 0.75 draws as 0.25. Hulls drawn
        // whole keep 0 and style 0 however badly they are hit.
        const float damage = lateHull ? 0.0f : 1.0f - ship.GetHullFraction();
        const int32_t style = lateHull ? 0 : hull.fDamageStyle;
        // The cloak is tested first, so a cloaked squadron is drawn as a single tinted model
        // without its formation.
        if (ship.IsCloaked()) {
            model->mDrawTinted(view, damage, ship.GetCloakVisibility(), style);
        } else if (ship.IsFighterOrShuttle()) {
            // A ship without systems, or with a count of 0, still shows one craft; a count of 9
            // shows six, the number of rows in the formation table.
            const int32_t crafts =
                std::clamp(ship.GetSystems() != nullptr ? ship.GetSystems()->GetSquadronCount() : 0, 1, kSquadronSize);
            for (int32_t craft = 0; craft < crafts; ++craft) {
                if (view != nullptr) {
                    // A fresh copy for each craft keeps the offsets from adding up, and the local
                    // translation turns the formation with the ship.
                    tMatrix4 placed = ship.GetDrawTransform();
                    const float* offset = kSquadronFormation[craft];
                    placed.mTranslateLocal(offset[0], offset[1], offset[2]);
                    view->mSetObjectMatrix(&placed);
                }
                model->mDraw(view, 0.0f, 0);
            }
        } else {
            model->mDraw(view, damage, style);
        }
    }
    // The qualified name bypasses virtual dispatch, so the base class's draw runs instead of an
    // override.
    ship.tEntity::Draw(view);
    if (tShipHitDisplay* display = ship.GetHitDisplay()) {
        // Set again because the squadron loop leaves the last craft's matrix in the view.
        if (view != nullptr)
            view->mSetObjectMatrix(&ship.GetDrawTransform());
        display->Draw(view);
    }
}

void tEntityDrawing::BuildShipDrawMatrix(tEntityShip& ship, tView3D* view)
{
    if (!ship.IsLowProfile())
        return;
    tVector3 position = ship.fCurrPos;
    if (view != nullptr) {
        tVector3 eye{0, 0, 0};
        view->mGetEyePosition(&eye);
        // Only the drawn position is clamped, in a local copy; fCurrPos is untouched. Without a
        // view there is no eye to clamp against and the true position is used.
        position = ClampToCameraRange(eye, position);
    }
    tMatrix4 matrix;
    matrix.mSetIdentity();
    matrix.mTranslateGlobal(position.fX, position.fY, position.fZ);
    // Rotations do not commute, so their order is part of the pose: this fixed turn, then the
    // ship's Y, Z and X angles, then the two influences.
    matrix.mRotateX(2048);
    matrix.mRotateY(static_cast<int16_t>(ship.GetRotY()));
    matrix.mRotateZ(static_cast<int16_t>(ship.GetRotZ()));
    matrix.mRotateX(static_cast<int16_t>(ship.GetRotX()));
    matrix.mRotateZ(ship.GetERZInfluence());
    matrix.mRotateX(ship.GetERXInfluence());
    ship.SetDrawMatrix(matrix);
    if (view != nullptr)
        view->mSetObjectMatrix(&ship.GetDrawMatrix());
}

void tEntityDrawing::DrawHitDisplay(tShipHitDisplay& display, tView3D* view)
{
    // With no active facing it returns before it changes any of the view's settings.
    if (view == nullptr ||
        std::none_of(display.fActive.begin(), display.fActive.end(), [](bool active) { return active; }))
        return;
    // Unlit, so that each vertex shows its own colour, and blended over the scene.
    const int32_t shade = view->mSetShadeMode(kShadeUnlit);
    const bool blending = view->mSetBlending(true);
    // Added in proportion to the flash's alpha (whoever blends next sets its own factors).
    view->mSetBlendFactors(kBlendSourceAlpha, kBlendOne);
    view->mBindTexture((view->mGetCaps() & kCapsTextures) != 0 ? tShipHitDisplay::BubbleTexture(LoadTexture) : 0);
    for (int32_t facing = 0; facing < tShipHitDisplay::kFacings; ++facing) {
        if (!display.fActive[facing])
            continue;
        // Y and Z trade places on the way to the mesh: a hit direction of (1, 2, 3) becomes (1, 3,
        // 2) before it is normalised. A zero direction stays zero instead of being divided by its
        // length.
        tVector3 d{display.fHitDir[facing].fX, display.fHitDir[facing].fZ, display.fHitDir[facing].fY};
        const float length = std::sqrt(Dot(d, d));
        if (length > 0.0f)
            d = {d.fX / length, d.fY / length, d.fZ / length};
        // All facings share these vertices and each one recolours them, so a facing must be drawn
        // before the next is coloured.
        std::vector<tShipHitDisplay::tVertex>& vertices = display.Vertices();
        for (tShipHitDisplay::tVertex& vertex : vertices)
            display.ColourVertex(vertex, d, display.fIntensity[facing]);
        // The setter returns the former alpha, which is put back after each facing so that the
        // flashes do not affect one another.
        const float alpha = view->mSetAlpha(display.fIntensity[facing]);
        view->mBegin(kTriangles);
        constexpr int32_t kColumns = tShipHitDisplay::kColumns;
        // Vertices lie row by row, and both loops stop one short of the end so that i + 1 and j +
        // 1 stay inside the grid. The first quad uses vertices 0, 1, kColumns + 1 and kColumns.
        for (int32_t i = 0; i + 1 < tShipHitDisplay::kRows; ++i)
            for (int32_t j = 0; j + 1 < kColumns; ++j)
                DrawQuad(vertices, *view, i * kColumns + j, i * kColumns + j + 1, (i + 1) * kColumns + j + 1,
                         (i + 1) * kColumns + j);
        view->mEnd();
        view->mSetAlpha(alpha);
    }
    view->mBindTexture(0);
    view->mSetBlending(blending);
    view->mSetShadeMode(shade);
}

t3DVisual* tEntityDrawing::LoadModel(const char* name)
{
    // The factory returns the address of a pointer to the visual; a missing holder and an empty
    // one both come out as null.
    t3DVisual** holder = CreateSunVisual(name);
    return holder != nullptr ? *holder : nullptr;
}

/*
 * Draws markers into the 3D scene around ships and mines. Apart from the reticle, which is passed
 * on to the race's own object, the draw methods check the display level, the view and the entity's
 * kind, set an object matrix and emit vertices between mBegin and mEnd. The band functions expect
 * the caller's quad primitive to be open already. The goal setters write onto the entities, and
 * DrawGoalIndicators reads those values back while it walks the entity list. The display itself
 * keeps just its level and the goal point last drawn.
 */
#include "battle/screen/Hud3D.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/CameraMgr.h"
#include "battle/screen/TacticalRenderServices.h"
#include "battle/screen/TargetRedicle.h"
#include "entity/core/CameraRange.h"
#include "entity/core/EntityMgr.h"
#include "entity/fired/Mine.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "weapons/QRB2.h"

#include <array>
#include <cmath>

namespace tState_Namespace_Tactical {
namespace nHud3D {

constexpr int32_t kQuads = 7;
constexpr int32_t kTriangles = 4;
constexpr int32_t kLineLoop = 3;
constexpr int32_t kTopDownCamera = 5;
constexpr int32_t kHiddenVisibility = 13;
constexpr int32_t kFacings = 6;
constexpr int32_t kCornerStep = 1365;
constexpr int32_t kQRBSystem = 17;
constexpr int32_t kPlayerMineType = 2;
constexpr double kNearScale = 18250.0;
constexpr float kPi = 3.14159265358979323846f;
// Corner 0 lies on the frame's y axis; this turns the whole ring by 90 + 30 = 120 degrees.
constexpr float kRingTurn = kPi / 2.0f + kPi / 6.0f;
constexpr float kMineSize = 10.0f;
// One step is 1/32 of a turn, 11.25 degrees, so eight steps fill the quarter that DrawQRBField
// mirrors into a full ring.
constexpr float kQRBStep = 0.25f / 8.0f;
constexpr float kQRBWidth = 2.5f;
constexpr float kQRBOuterTexels = 60.0f;
constexpr float kQRBInnerTexels = 53.0f;
constexpr float kTexel = 1.0f / 256.0f;

struct tCell {
    float fUA, fVA, fUB, fVB;
};
constexpr tCell Cell(float uA, float vA, float uB, float vB)
{
    return {uA * kTexel, vA * kTexel, uB * kTexel, vB * kTexel};
}

// Indexed by tShieldColour's row. Cell 1 spans texels 64 to 127, so u runs from 0.25 to about
// 0.496, while v falls from 1 to 0.75.
constexpr std::array<tCell, 4> kShieldCells{Cell(0, 256, 63, 192), Cell(64, 256, 127, 192), Cell(128, 256, 191, 192),
                                            Cell(192, 256, 255, 192)};
// The order matters: DrawMine picks 0 for an inactive mine, 1 for an active one and 2 for an
// active one of type 2 whose parent is the player's ship.
constexpr std::array<tCell, 3> kMineCells{Cell(65, 190, 126, 129), Cell(129, 190, 190, 129), Cell(193, 190, 254, 129)};
// One entry for each level from 0 to 9. Level 0 has intensity 0, which DrawShieldFacing takes as
// nothing to draw; level 5 gives row 3 at full intensity.
constexpr std::array<tShieldColour, 10> kShieldColours{
    {{0, 0.0f}, {2, 0.3f}, {2, 0.7f}, {2, 1.0f}, {3, 0.5f}, {3, 1.0f}, {1, 0.5f}, {1, 0.75f}, {1, 1.0f}, {0, 1.0f}}};
constexpr std::array<std::array<float, 3>, 4> kTurnColours{
    {{0.0f, 0.4f, 0.0f}, {0.4f, 0.4f, 0.0f}, {0.4f, 0.2f, 0.0f}, {0.4f, 0.0f, 0.0f}}};

tMyHud3D gMyHud3D;

tEntityShip* ShipOf(tEntity& entity)
{
    return entity.AsShipObject();
}

uint32_t EffectTexture()
{
    return BattleRenderServices().mHudTexture();
}

// The corner k of the ring at radius: (sin, cos) of k x 1365 units.
tVector3 Corner(int32_t k, float radius)
{
    const auto angle = static_cast<int16_t>(k * kCornerStep);
    return {SinTable(angle) * radius, CosTable(angle) * radius, 0.0f};
}

// Emits one quad between corners i and j in perimeter order, outer edge first, so its outline does
// not cross itself. u runs from the outer to the inner edge and v along the facing.
void Band(tView3D& view, const tCell& cell, int32_t i, int32_t j, float outer, float inner, float r)
{
    const tVector3 points[4] = {Corner(i, outer * r), Corner(j, outer * r), Corner(j, inner * r), Corner(i, inner * r)};
    view.mTexCoord(cell.fUA, cell.fVA);
    view.mVertexV(&points[0]);
    view.mTexCoord(cell.fUA, cell.fVB);
    view.mVertexV(&points[1]);
    view.mTexCoord(cell.fUB, cell.fVB);
    view.mVertexV(&points[2]);
    view.mTexCoord(cell.fUB, cell.fVA);
    view.mVertexV(&points[3]);
}

// The ring's frame: flat in the battle plane, turned with the ship's heading, at point.
bool HeadingFrame(tEntityShip& ship, const tVector3& point, tMatrix4& frame)
{
    const tMatrix4& world = ship.GetDrawTransform();
    const tVector3 ahead(0.0f, 0.0f, 1.0f);
    tVector3 forward{0, 0, 0};
    world.mRotateVectorTo(&forward, &ahead);
    const tVector3 up(0.0f, 0.0f, 1.0f);
    // The cross product with up drops the vertical part of the heading: forward (1, 0, 0) gives
    // side (0, -1, 0) and then level (1, 0, 0).
    tVector3 side = forward.mCross(up);
    // A ship pointing straight along the vertical has no heading in the plane; DrawShields then
    // draws no ring.
    if (!side.mNormalize())
        return false;
    const tVector3 level = up.mCross(side);
    const float elements[16] = {side.fX, level.fX, up.fX, point.fX, side.fY, level.fY, up.fY, point.fY,
                                side.fZ, level.fZ, up.fZ, point.fZ, 0.0f,    0.0f,     0.0f,  1.0f};
    frame = tMatrix4(elements);
    return true;
}

// Heading a toward b (engine angles, compared as signed 16-bit values).
int32_t TurnDirection(int32_t a, int32_t b)
{
    // Below 4096 units, half a turn, the direct way is the shorter one. From -3000 to 3000 is
    // 6000, so the result is -1, down through the wrap.
    if (a < b)
        return b - a < 4096 ? 1 : -1;
    return a - b < 4096 ? -1 : 1;
}

void EdgePair(tView3D& view, float w, float z, float r, bool outerFirst)
{
    const tVector3 edge(std::cos(w), std::sin(w), z);
    const tVector3 inner = edge * r, outer = edge * (2.0f * r);
    view.mVertexV(outerFirst ? &outer : &inner);
    view.mVertexV(outerFirst ? &inner : &outer);
}

float EngineRadians(int32_t angle)
{
    return static_cast<float>(angle) * (2.0f * kPi / static_cast<float>(kAngleTurn));
}

// With QRBV, maps a quarter ring about texel (254, 1). At angle 0 and radius 60 the pair is
// 194/256 and 1/256; at 90 degrees it is 254/256 and 61/256.
float QRBU(float c, float q)
{
    return 254.0f * kTexel - c * q * kTexel;
}
float QRBV(float s, float q)
{
    return s * q * kTexel + kTexel;
}

}  // namespace nHud3D

using namespace nHud3D;

tHud3D* gHud3D = &gMyHud3D;

tMyHud3D& MyHud3D()
{
    return gMyHud3D;
}

tShieldColour ShieldColourOf(int32_t level)
{
    if (level < 0)
        level = 0;
    if (level > 9)
        level = 9;
    return kShieldColours[static_cast<size_t>(level)];
}

int32_t ShieldWidthClassOf(int32_t level)
{
    return level > 6 ? 3 : level > 3 ? 2 : 1;
}

void DrawShieldFacing(tView3D& view, int32_t facing, const tShieldColour& colour, int32_t widthClass, float r,
                      bool near, uint32_t texture)
{
    if (colour.fIntensity == 0.0f)
        return;
    // The last facing ends at corner 0, which closes the ring exactly; a sixth step of 1365 would
    // end at 8190 instead.
    const int32_t j = facing == kFacings - 1 ? 0 : facing + 1;
    const tCell& cell = kShieldCells[static_cast<size_t>(colour.fRow & 3)];
    view.mBindTexture(texture);
    view.mColor(colour.fIntensity, colour.fIntensity, colour.fIntensity);
    if (!near) {
        Band(view, cell, facing, j, 1.22f, 0.9f, r);
        return;
    }
    if (widthClass >= 1)
        Band(view, cell, facing, j, 1.0f, 0.9f, r);
    if (widthClass >= 2)
        Band(view, cell, facing, j, 1.115f, 1.035f, r);
    if (widthClass == 3)
        Band(view, cell, facing, j, 1.22f, 1.135f, r);
}

void DrawTurnArcBand(tView3D& view, int32_t a, int32_t b, int32_t turnClass, float r)
{
    const int32_t direction = TurnDirection(a, b);
    // A class outside 0 to 3 takes the last, red colour.
    const auto& colour = kTurnColours[static_cast<size_t>(turnClass >= 0 && turnClass <= 3 ? turnClass : 3)];
    view.mColor(colour[0], colour[1], colour[2]);
    EdgePair(view, EngineRadians(a), 0.002f, r, false);
    constexpr int32_t kStep = 256;
    if (direction < 0) {
        // Moving b by a full turn lets the loop below use a plain comparison across the wrap.
        if (a < b)
            b -= kAngleTurn;
        for (int32_t w = (a / kStep) * kStep; w > b; w -= kStep) {
            // Each inner edge is emitted twice, to end one quad and to begin the next.
            EdgePair(view, EngineRadians(w), 0.002f, r, true);
            EdgePair(view, EngineRadians(w), 0.002f, r, false);
        }
    } else {
        if (b < a)
            b += kAngleTurn;
        // Edges fall on multiples of 256: from 100 to 600 the quads cover 100 to 256, 256 to 512
        // and 512 to 600.
        for (int32_t w = (a / kStep + 1) * kStep; w < b; w += kStep) {
            EdgePair(view, EngineRadians(w), 0.002f, r, true);
            EdgePair(view, EngineRadians(w), 0.002f, r, false);
        }
    }
    // Closes the quad still open after the loop; without it the vertex count would not be a
    // multiple of four.
    EdgePair(view, EngineRadians(b), 0.001f, r, true);
}

tVector3 HudMarkerPoint(tEntityShip& ship, tView3D& view)
{
    // DrawShields and DrawTurnArc both centre on this point, so ring and arc stay together when
    // the marker is clamped.
    tVector3 point = ship.GetPosition() + ship.GetRenderOffset();
    if (BattleRenderServices().mCamera().GetCameraIndex() == kTopDownCamera && ship.IsMarkerClamped()) {
        tVector3 eye{0, 0, 0};
        view.mGetEyePosition(&eye);
        point = ClampToCameraRange(eye, point);
    }
    return point;
}

void tMyHud3D::SetDisplayLevel(int32_t level)
{
    if (level == 0 || level == 1 || level == 3)
        fDisplayLevel = level;
}

void tMyHud3D::SetGoalIndicatorShown(bool shown, tEntity* entity)
{
    if (entity != nullptr)
        entity->fGoalIndicatorShown = shown ? 1 : 0;
}

void tMyHud3D::SetGoalPoint(const tVector3& point, tEntity* entity)
{
    if (entity != nullptr)
        entity->fGoalPoint = point;
}

void tMyHud3D::SetGoalEntity(int32_t id, tEntity* entity)
{
    if (entity == nullptr)
        return;
    if (const tEntity* ship = BattleRenderServices().mEntities().GetShip(id); ship != nullptr)
        entity->fGoalPoint = ship->GetPosition();
}

void tMyHud3D::DrawShields(tEntity& entity, tView3D* view)
{
    tEntityShip* ship = ShipOf(entity);
    if (fDisplayLevel < 1 || view == nullptr || ship == nullptr || ship->GetIntelligenceLevel() >= kHiddenVisibility)
        return;
    const tVector3 point = HudMarkerPoint(*ship, *view);
    tMatrix4 frame;
    if (!HeadingFrame(*ship, point, frame))
        return;
    tVector3 p{0, 0, 0};
    view->mGetCameraMatrix()->mTransformPointTo(&p, &point);
    const double d2 =
        static_cast<double>(p.fX) * p.fX + static_cast<double>(p.fY) * p.fY + static_cast<double>(p.fZ) * p.fZ;
    const float radius = ship->GetRadius();
    const float s = radius * 0.5f > 1.0f ? radius * 0.5f : 1.0f;
    // The squared distance is held against 18250 times s: radius 20 gives s = 10 and a limit of
    // 182500, about 427 units away. Radii up to 2 share s = 1, about 135 units.
    const bool near = !(d2 > static_cast<double>(s) * kNearScale);
    frame.mRotateZRad(kRingTurn);
    view->mSetObjectMatrix(&frame);
    std::array<tShieldColour, kFacings> colours{};
    std::array<int32_t, kFacings> widths{};
    for (int32_t i = 0; i < kFacings; ++i) {
        const int32_t level = ship->GetKnownShieldValue(i);
        colours[static_cast<size_t>(i)] = ShieldColourOf(level);
        widths[static_cast<size_t>(i)] = ShieldWidthClassOf(level);
    }
    view->mBindTexture(0);
    if (!view->mBegin(kQuads))
        return;
    const uint32_t texture = EffectTexture();
    for (int32_t i = 0; i < kFacings; ++i)
        DrawShieldFacing(*view, i, colours[static_cast<size_t>(i)], widths[static_cast<size_t>(i)], radius, near,
                         texture);
    view->mEnd();
}

void tMyHud3D::DrawMine(tEntity& entity, tView3D* view)
{
    const tEntity_Mine* mine = entity.AsMineObject();
    if (fDisplayLevel < 1 || view == nullptr || mine == nullptr)
        return;
    // A copy by value, taken before the object matrix is set and handed back to the view at the
    // end.
    const tMatrix4 camera = *view->mGetCameraMatrix();
    tMatrix4 model(1);
    view->mSetObjectMatrix(&model);
    const tVector3& at = entity.GetPosition();
    model.mTranslateGlobal(at.fX, at.fY, at.fZ);
    view->mSetObjectMatrix(&model);
    const auto t = static_cast<float>(BattleRenderServices().mRealTimeMicros() * 1e-6 * 0.4);
    int32_t row = 0;
    if (mine->IsActivated()) {
        row = 1;
        if (mine->GetType() == kPlayerMineType &&
            mine->GetParentID() == BattleRenderServices().mEntities().GetPlayerShipID())
            row = 2;
    }
    const tCell& cell = kMineCells[static_cast<size_t>(row)];
    view->mBindTexture(EffectTexture());
    view->mColor(1.0f, 1.0f, 1.0f);
    view->mBegin(kQuads);
    // Only the fraction counts, so the pulse starts over at each whole cycle, every 2.5 seconds at
    // 0.4 cycles per second. A time that is not finite gives phase 0.
    const float phase = std::isfinite(t) ? t - std::trunc(t) : 0.0f;
    for (int32_t k = 0; k < 3; ++k) {
        // Each square is smaller and higher than the one before: at phase 0.6, f is 0.6, 0.4 and
        // 0.2, the half-size 6, 4 and 2, and z 0.4, 0.6 and 0.8.
        const float f = phase * (1.0f - static_cast<float>(k) / 3.0f);
        const float h = kMineSize * f, z = 1.0f - f;
        view->mTexCoord(cell.fUA, cell.fVA);
        view->mVertex(-h, -h, z);
        view->mTexCoord(cell.fUB, cell.fVA);
        view->mVertex(h, -h, z);
        view->mTexCoord(cell.fUB, cell.fVB);
        view->mVertex(h, h, z);
        view->mTexCoord(cell.fUA, cell.fVB);
        view->mVertex(-h, h, z);
    }
    view->mEnd();
    view->mSetCameraMatrix(&camera);
}

void tMyHud3D::DrawTurnArc(tEntity& entity, tView3D* view)
{
    tEntityShip* ship = ShipOf(entity);
    if (fDisplayLevel < 1 || view == nullptr || ship == nullptr)
        return;
    const tMatrix4 camera = *view->mGetCameraMatrix();
    tMatrix4 model(1);
    view->mSetObjectMatrix(&model);
    const tVector3 point = HudMarkerPoint(*ship, *view);
    model.mTranslateGlobal(point.fX, point.fY, point.fZ);
    view->mSetObjectMatrix(&model);
    const auto a = static_cast<int32_t>(static_cast<int16_t>(ship->GetHeading()));
    const auto b = static_cast<int32_t>(static_cast<int16_t>(ship->GetOrderHeading()));
    view->mSetCameraMatrix(&camera);
    // Equal headings leave no arc. They are tested first so that mBegin is not opened without its
    // mEnd.
    if (a == b || !view->mBegin(kQuads))
        return;
    view->mBindTexture(0);
    int32_t turnClass = 0;
    // Without a helm the class stays 0, green; with no orders the helm is asked with a null order.
    if (const tEntityControlShip* helm = ship->GetHelm(); helm != nullptr)
        turnClass = helm->GetTurnClass(helm->Orders().empty() ? nullptr : helm->Orders().front());
    DrawTurnArcBand(*view, a, b, turnClass, ship->GetRadius());
    view->mEnd();
}

void tMyHud3D::DrawQRBField(tEntity& entity, tIndividualShipSystem& weapon, tView3D* view)
{
    const auto* qrb = dynamic_cast<const tQRB2*>(&weapon);
    if (fDisplayLevel < 1 || view == nullptr || qrb == nullptr || weapon.GetKind() != kQRBSystem)
        return;
    if (qrb->GetBoxesRounded() < 1 || !weapon.IsOnLine())
        return;
    const float field = qrb->GetFieldRadius();
    // Saturating truncation: a radius past the int range or not a number draws nothing.
    if (!(field >= 1.0f) || field >= 2147483520.0f)
        return;
    // Drops the fraction, so a field of 37.8 is drawn at 37. The tests above keep the value within
    // int32_t, since casting one outside it is undefined.
    const auto R = static_cast<float>(static_cast<int32_t>(field));
    const tMatrix4 camera = *view->mGetCameraMatrix();
    tMatrix4 model(1);
    view->mSetObjectMatrix(&model);
    const tVector3& at = entity.GetPosition();
    model.mTranslateGlobal(at.fX, at.fY, at.fZ);
    const float turns = BattleRenderServices().mEffectTime() / 48.0f;
    // The ring turns half a circle per 48 units of effect time: time 60 gives 1.25, fraction 0.25
    // and -45 degrees. Its mirrored quarters look the same after half a circle, so the restart
    // does not show.
    const float fraction = std::isfinite(turns) ? turns - std::floor(turns) : 0.0f;
    model.mRotateZRad(-kPi * fraction);
    view->mSetObjectMatrix(&model);
    view->mBindTexture(EffectTexture());
    view->mColor(1.0f, 1.0f, 1.0f);
    view->mBegin(kQuads);
    const float inner = R - kQRBWidth;
    constexpr float kMirror[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int32_t k = 0; k < 8; ++k) {
        const float a0 = static_cast<float>(k) * kQRBStep * 2.0f * kPi;
        const float a1 = static_cast<float>(k + 1) * kQRBStep * 2.0f * kPi;
        const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        for (const auto& m : kMirror) {
            view->mTexCoord(QRBU(c0, kQRBOuterTexels), QRBV(s0, kQRBOuterTexels));
            view->mVertex(m[0] * c0 * R, m[1] * s0 * R, 0.0f);
            view->mTexCoord(QRBU(c1, kQRBOuterTexels), QRBV(s1, kQRBOuterTexels));
            view->mVertex(m[0] * c1 * R, m[1] * s1 * R, 0.0f);
            view->mTexCoord(QRBU(c1, kQRBInnerTexels), QRBV(s1, kQRBInnerTexels));
            view->mVertex(m[0] * c1 * inner, m[1] * s1 * inner, 0.0f);
            view->mTexCoord(QRBU(c0, kQRBInnerTexels), QRBV(s0, kQRBInnerTexels));
            view->mVertex(m[0] * c0 * inner, m[1] * s0 * inner, 0.0f);
        }
    }
    view->mEnd();
    view->mSetCameraMatrix(&camera);
}

void tMyHud3D::DrawGoalIndicators(tEntity& player, tView3D* view)
{
    for (tEntity* e = BattleRenderServices().mEntities().FirstEntity(); e != nullptr; e = e->fNextEntity) {
        // The flag belongs to each ship, so several arrows can stand around the player at once.
        if (!e->IsShip() || !e->fIsAlive || e->fGoalIndicatorShown == 0)
            continue;
        // Comes before mSetBlending, so this early return leaves the blending as it was.
        if (fDisplayLevel < 1 || view == nullptr)
            return;
        const bool blend = view->mSetBlending(false);
        fGoalPoint = e->fGoalPoint;
        const tVector3& at = player.GetPosition();
        tVector3 d = fGoalPoint - at;
        // A goal on the player's own position has no direction and gets no arrow, but the blending
        // is still put back.
        if (d.mNormalize()) {
            // Turns the model's x axis toward the goal: for d = (0, 1, 0) the point (1, 0) lands
            // on (0, 1).
            const float elements[16] = {d.fX, -d.fY, 0, 0, d.fY, d.fX, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            tMatrix4 model(elements);
            model.mTranslateGlobal(at.fX, at.fY, at.fZ);
            view->mSetObjectMatrix(&model);
            // With r = 20 the arrow starts at o = 23, is h = 10 long and reaches 33, with its base
            // corners 2.5 to each side.
            const float r = player.GetRadius(), h = 0.5f * r, o = r + 0.15f * r;
            view->mBindTexture(0);
            view->mBegin(kTriangles);
            for (const float side : {-1.0f, 1.0f}) {
                view->mColor(1.0f, 1.0f, 1.0f);
                view->mVertex(h + o, 0.0f, 0.0f);
                view->mColor(0.25f, 0.25f, 0.25f);
                view->mVertex(o, side * 0.25f * h, 0.0f);
                view->mColor(0.65f, 0.65f, 0.65f);
                view->mVertex(o, 0.0f, 0.0f);
            }
            view->mEnd();
            view->mBegin(kLineLoop);
            view->mColor(0.5f, 0.5f, 0.5f);
            view->mVertex(h + o, 0.0f, 0.0f);
            view->mVertex(o, -0.25f * h, 0.0f);
            view->mVertex(o, 0.25f * h, 0.0f);
            view->mEnd();
        }
        view->mSetBlending(blend);
    }
}

void tMyHud3D::DrawTargetReticle(tEntity& entity, tView3D* view, bool outlined, int32_t level)
{
    // The player's race chooses the reticle, not the entity's; the display level is not tested
    // here.
    RedicleOfRace(BattleRenderServices().mPlayerRace(), outlined).Draw(&entity, view, level);
}

}  // namespace tState_Namespace_Tactical

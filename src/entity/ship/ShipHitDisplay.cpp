/*
 * Keeps and fades the flash of a shield hit and works out the bubble's mesh and colours. A hit is
 * stored per facing with its time, direction and full intensity; Age then lowers the intensity
 * from the clock, and the drawing side reads this state through Draw. ColourVertex overwrites the
 * colours in the shared mesh, so the colours of one facing have to be used before the next facing
 * is worked out.
 */
#include "entity/ship/ShipHitDisplay.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/binding/EntityPresentation.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

// The shield facing bit of an angle: six 60-degree sectors, the first centred ahead.
uint32_t FacingBit(uint16_t angle)
{
    // The 30 degrees added centre the first sector ahead: 330 degrees becomes 360, wraps to 0 and
    // gives bit 0, while 329 becomes 359 and gives bit 5.
    const int32_t degrees = ((angle & kAngleMask) * 360 / kAngleTurn + 30) % 360;
    return 1u << (degrees / 60);
}

// The bubble texture's handle, shared by every ship of the process (main thread only).
bool gBubbleAsked = false;
uint32_t gBubbleTexture = 0;

float Dot(const tVector3& a, const tVector3& b)
{
    return a.fX * b.fX + a.fY * b.fY + a.fZ * b.fZ;
}

// The unit bubble's normals, row by row: the same for every ship, so worked out once.
const std::array<tVector3, tShipHitDisplay::kRows * tShipHitDisplay::kColumns>& UnitNormals()
{
    static const auto normals = [] {
        std::array<tVector3, tShipHitDisplay::kRows * tShipHitDisplay::kColumns> made{};
        for (int32_t i = 0; i < tShipHitDisplay::kRows; ++i) {
            for (int32_t j = 0; j < tShipHitDisplay::kColumns; ++j) {
                // Column 32 lands on column 0 again after a full turn, so the texture can run from
                // 0 to 1 without a gap. Rows go from +x to -x: row 8, column 0 is (0, 0, 1).
                const double a = j / 32.0 * 2.0 * std::numbers::pi;
                const double b = i / 16.0 * std::numbers::pi;
                made[i * tShipHitDisplay::kColumns + j] = {static_cast<float>(std::cos(b)),
                                                           static_cast<float>(std::sin(a) * std::sin(b)),
                                                           static_cast<float>(std::cos(a) * std::sin(b))};
            }
        }
        return made;
    }();
    return normals;
}

}  // namespace

// Radius and colour are copied here, so a later change of the ship's radius or race does not reach
// the bubble.
tShipHitDisplay::tShipHitDisplay(tEntityShip& ship)
    : fShip(ship),
      fRadius(ship.GetRadius()),
      fColour(RaceColour(ship.GetRace()))
{
}

std::vector<tShipHitDisplay::tVertex>& tShipHitDisplay::Vertices()
{
    // A filled vector marks the mesh as made; callers share it and its colours.
    if (!fVertices.empty())
        return fVertices;
    const auto& normals = UnitNormals();
    fVertices.resize(normals.size());
    for (int32_t i = 0; i < kRows; ++i) {
        for (int32_t j = 0; j < kColumns; ++j) {
            tVertex& vertex = fVertices[i * kColumns + j];
            vertex.fNormal = normals[i * kColumns + j];
            vertex.fPosition = {vertex.fNormal.fX * fRadius, vertex.fNormal.fY * fRadius, vertex.fNormal.fZ * fRadius};
            vertex.fU = static_cast<float>(j) / 32.0f;
            vertex.fV = static_cast<float>(i) / 16.0f;
        }
    }
    return fVertices;
}

void tShipHitDisplay::AddHitMask(uint32_t facingMask, uint16_t angle)
{
    // A mask of 0 names no facing.
    const uint32_t mask = facingMask & 0x3F;
    if (mask == 0)
        return;
    // Takes the highest bit: mask 20 has 27 leading zeros, so 31 - 27 gives facing 4. A mask of 0
    // would give -1, hence the check above.
    const int32_t facing = 31 - std::countl_zero(mask);
    // A new hit on a lit facing replaces its time and direction, so the flash starts afresh.
    fHitTime[facing] = fShip.Manager().RealMicros();
    fHitDir[facing] = {CosTable(static_cast<int16_t>(angle)), SinTable(static_cast<int16_t>(angle)), 0.0f};
    fIntensity[facing] = 1.0f;
    fActive[facing] = true;
}

void tShipHitDisplay::AddHit(uint16_t angle)
{
    AddHitMask(FacingBit(angle), angle);
}

void tShipHitDisplay::Age()
{
    const double now = fShip.Manager().RealMicros();
    for (int32_t facing = 0; facing < kFacings; ++facing) {
        if (!fActive[facing])
            continue;
        // Measured from the hit's own time, so the frame rate doesn't matter: half a second after
        // the hit t is 0.25 and the intensity 0.75. Once t passes 1 the old intensity stays
        // stored, so readers must check fActive first.
        const double t = (now - fHitTime[facing]) / kFlashMicros;
        if (t > 1.0)
            fActive[facing] = false;
        else
            fIntensity[facing] = static_cast<float>(1.0 - t);
    }
}

void tShipHitDisplay::ColourVertex(tVertex& vertex, const tVector3& direction, float intensity) const
{
    const tVector3 towards{direction.fX * (fRadius + 1.0f) - vertex.fPosition.fX,
                           direction.fY * (fRadius + 1.0f) - vertex.fPosition.fY,
                           direction.fZ * (fRadius + 1.0f) - vertex.fPosition.fZ};
    // For a unit direction this is 1.5 * ((radius + 1) * cos - radius), cos being that of the
    // angle between vertex and hit. With radius 10 it is 1.5 at the hit and falls to 0 about 25
    // degrees away; a larger radius narrows the patch.
    const float s = 1.5f * Dot(vertex.fNormal, towards);
    auto channel = [&](float component) {
        return static_cast<uint8_t>(std::clamp(s * component, 0.0f, 1.0f) * 255.0f * intensity);
    };
    vertex.fRed = channel(fColour.fX);
    vertex.fGreen = channel(fColour.fY);
    vertex.fBlue = channel(fColour.fZ);
    // Alpha ignores the distance from the hit, so vertices outside the patch are black but not
    // transparent; IsBlack therefore looks at the colours alone.
    vertex.fAlpha = static_cast<uint8_t>(intensity * 255.0f);
}

void tShipHitDisplay::Draw(tView3D* view)
{
    EntityPresentation().DrawHitDisplay(*this, view);
}

bool tShipHitDisplay::IsBlack(const tVertex& vertex)
{
    return vertex.fRed == 0 && vertex.fGreen == 0 && vertex.fBlue == 0;
}

uint32_t tShipHitDisplay::BubbleTexture(uint32_t (*load)(const char* name))
{
    // Asked for once; a failed load (handle 0) is not tried again.
    if (!gBubbleAsked) {
        // Set before loading, so a null loader also uses up the one try, until ResetForTesting.
        gBubbleAsked = true;
        gBubbleTexture = load != nullptr ? load(kBubbleTexture) : 0;
    }
    return gBubbleTexture;
}

void tShipHitDisplay::ResetForTesting()
{
    gBubbleAsked = false;
    gBubbleTexture = 0;
}

tVector3 tShipHitDisplay::RaceColour(int32_t race)
{
    // Races without an entry, -1 included, flash white.
    switch (race) {
    case 0:
        return {0.0f, 0.5f, 1.0f};
    case 1:
        return {1.0f, 0.0f, 0.0f};
    case 2:
        return {0.5f, 0.5f, 1.0f};
    case 3:
        return {1.0f, 1.0f, 0.0f};
    case 4:
        return {0.0f, 0.0f, 1.0f};
    case 5:
        return {0.0f, 1.0f, 0.0f};
    case 6:
        return {0.81f, 0.37f, 0.9f};
    case 7:
        return {0.07f, 0.86f, 0.8f};
    case 16:
        return {1.0f, 0.0f, 0.0f};
    default:
        return {1.0f, 1.0f, 1.0f};
    }
}

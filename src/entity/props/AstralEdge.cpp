/*
 * Warns the local player's ship as it nears a side of the rectangle spanned by two corner points.
 * The corners live in the world's properties, shared by the edge entities, and SetAppearance
 * claims one after CreateHazard has set the id and position. AffectEntity then stores the near
 * sides and the warning level, and Walls turns them into segments.
 */
#include "entity/binding/EntityPresentation.h"
#include "entity/props/Astral.h"

#include <algorithm>
#include <cmath>

tEntity_Astral_Edge_O_Space::tEntity_Astral_Edge_O_Space(tEntityMgr& manager) : tEntity_Astral(manager)
{
    AddProperty(kPropertyDrawn | kPropertyDirectFire);
    // A corner of an edge entity that has left the world is free again; the corners of
    // the edge entities of this map stay, or the second edge made would clear the first.
    tWorldProps& props = manager.Props();
    for (tWorldProps::tCorner* corner : {&props.fCornerA, &props.fCornerB})
        if (corner->IsKnown() && manager.GetEntity(corner->fID) == nullptr)
            *corner = {};
}

tVector3 tEntity_Astral_Edge_O_Space::ColourOf(int32_t warning)
{
    switch (warning) {
    case 1:
        return {0.0f, 0.5f, 0.0f};
    case 2:
        return {0.44f, 0.33f, 0.0f};
    case 3:
        return {0.5f, 0.0f, 0.0f};
    default:
        return {0.0f, 0.0f, 0.0f};
    }
}

void tEntity_Astral_Edge_O_Space::SetAppearance(const char* text)
{
    fCorner = static_cast<uint8_t>(text[0]);
    tWorldProps& props = Manager().Props();
    tWorldProps::tCorner& corner = fCorner == 0 ? props.fCornerA : props.fCornerB;
    // The first claimant keeps the corner; a later edge still records its own fCorner byte without
    // owning the corner.
    if (!corner.IsKnown())
        corner = {fID, fCurrPos};
}

void tEntity_Astral_Edge_O_Space::AffectEntity(tPhysicalEntity& entity)
{
    tEntityMgr& manager = Manager();
    if (&entity != manager.GetPlayerShip())
        return;
    const tWorldProps& props = manager.Props();
    const tVector3& a = props.fCornerA.fPosition;
    const tVector3& b = props.fCornerB.fPosition;
    const tVector3& p = entity.GetPosition();
    const float sides[4] = {std::fabs(p.fX - b.fX), std::fabs(p.fX - a.fX), std::fabs(p.fY - b.fY),
                            std::fabs(p.fY - a.fY)};
    // The bits pair with the distances above in order: 4 is B's x, 8 A's x, 2 B's y and 1 A's y.
    // Walls tests the same values, so the two must change together.
    const uint8_t bits[4] = {4, 8, 2, 1};
    fNearSides = 0;
    for (int32_t i = 0; i < 4; ++i)
        if (sides[i] < kNear)
            fNearSides = static_cast<uint8_t>(fNearSides | bits[i]);
    const float nearest = *std::min_element(std::begin(sides), std::end(sides));
    // The tests are strict and share kNear with the side bits, so a warning of 0 goes with no bit
    // set. At exactly 100 units the warning is 1, just below it 2.
    fWarning = nearest < 50.0f ? 3 : nearest < 100.0f ? 2 : nearest < kNear ? 1 : 0;
}

int32_t tEntity_Astral_Edge_O_Space::Walls(tWall (&walls)[4]) const
{
    const tWorldProps& props = Manager().Props();
    if (props.fCornerA.fID != fID || !props.fCornerB.IsKnown() || fWarning == 0)
        return 0;
    const tVector3& a = props.fCornerA.fPosition;
    const tVector3& b = props.fCornerB.fPosition;
    // The other two corners of the rectangle: with A at (-1000, -1000) and B at (1000, 1000), p1
    // is (1000, -1000) and p2 is (-1000, 1000).
    const tVector3 p1{b.fX, a.fY, 0.0f};
    const tVector3 p2{a.fX, b.fY, 0.0f};
    int32_t count = 0;
    if (fNearSides & 1)
        walls[count++] = {a, p1};
    if (fNearSides & 8)
        walls[count++] = {a, p2};
    if (fNearSides & 4)
        walls[count++] = {b, p1};
    if (fNearSides & 2)
        walls[count++] = {b, p2};
    return count;
}

void tEntity_Astral_Edge_O_Space::Draw(tView3D* view)
{
    EntityPresentation().DrawEdgeWalls(*this, view);
}

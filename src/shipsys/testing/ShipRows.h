#pragma once
// Specification rows built in code for the tests of the full set: every column 0, a
// cruiser with every column filled and all 25 mounts, a base without engines and a
// freighter without cloak, a freighter without shields or engines, rows of engines
// alone, squadrons of fighters and the stocked cruiser of the ship snapshot.
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecs.h"
#include "shipsys/set/SystemKind.h"

#include <cstdint>

namespace nShipRows {

// Every box column 0 and every mount empty.
inline tShipSpecs AllZero()
{
    return tShipSpecs{};
}

// The weapons of the cruiser's mounts 1 to 25: kind, elements, arc code.
struct tMountRow {
    int32_t fKind;
    int32_t fNumber;
    int32_t fArc;
};

inline constexpr tMountRow kCruiserMounts[kWeaponMounts] = {
    {kKindDis1, 2, 1}, {kKindDis2, 3, 2}, {kKindFus, 1, 3},   {kKindPlaR, 2, 4}, {kKindPlaS, 3, 5},
    {kKindQRB, 1, 6},  {kKindQXL, 2, 7},  {kKindDroA, 3, 1},  {kKindDroB, 1, 2}, {kKindADD6, 2, 8},
    {kKindQlot, 3, 1}, {kKindQloF, 1, 2}, {kKindDis3, 2, 3},  {kKindDis4, 3, 4}, {kKindVrtf, 1, 5},
    {kKindPlaG, 2, 6}, {kKindFus, 3, 7},  {kKindDis1, 1, 8},  {kKindDroC, 2, 1}, {kKindQv1, 3, 2},
    {kKindQv2, 1, 3},  {kKindPlaF, 2, 4}, {kKindADD12, 3, 5}, {kKindDis1, 1, 6}, {kKindFus, 2, 7},
};

// Every box column filled, all 25 mounts.
inline tShipSpecs Cruiser()
{
    tShipSpecs spec;
    spec.fSizeClass = 3;
    for (int32_t facing = 1; facing <= kShieldFacings; ++facing)
        spec.SetShield(facing, 30 + facing);
    spec.fCloakCost = 12;
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount) {
        const tMountRow& row = kCruiserMounts[mount - 1];
        tShipSpecs::tWeaponMount record;
        record.fWeaponType = row.fKind;
        record.fNumber = row.fNumber;
        record.fArc = row.fArc;
        record.fNumberOfShots = static_cast<uint8_t>(mount);
        spec.SetWeaponMount(mount, record);
    }
    spec.fProbes = 4;
    spec.fShuttleSize = 2;
    spec.fReplShuttles = 3;
    spec.fArmor = 4;
    spec.fForwardHull = 6;
    spec.fCenterHull = 5;
    spec.fAftHull = 4;
    spec.fCargo = 2;
    spec.fBarracks = 2;
    spec.fRepair = 3;
    spec.fLeftWarp = 15;
    spec.fRightWarp = 15;
    spec.fCenterWarp = 4;
    spec.fImpulse = 4;
    spec.fAPR = 4;
    spec.fBattery = 3;
    spec.fBridge = 2;
    spec.fSecurity = 2;
    spec.fLab = 4;
    spec.fTransporters = 3;
    spec.fTractors = 2;
    spec.fMechTractors = 1;
    spec.fSpecialSensors = 1;
    spec.fSensors = 6;
    spec.fScanners = 6;
    spec.fDroneControl = 4;
    spec.fDamageControl = 4;
    spec.fExtraDamage = 12;
    return spec;
}

// The cruiser of that class, race 3, with boarding parties 4 of 10, transporter bombs 2
// of 5 and plain shuttles 2 of 8 in its row.
inline tShipSpecs StockedCruiser(const char* className)
{
    tShipSpecs spec = Cruiser();
    spec.SetClassName(className);
    spec.fRaceType = 3;
    spec.fBoardingPartiesBase = 4;
    spec.fBoardingPartiesMax = 10;
    spec.fTBombBase = 2;
    spec.fTBombMax = 5;
    spec.fShuttlesGenBase = 2;
    spec.fShuttlesGenMax = 8;
    return spec;
}

// Every engine column 0.
inline tShipSpecs WithoutEngines(tShipSpecs spec)
{
    spec.fLeftWarp = 0;
    spec.fRightWarp = 0;
    spec.fCenterWarp = 0;
    spec.fImpulse = 0;
    spec.fAPR = 0;
    return spec;
}

// A starbase: the cruiser without engines.
inline tShipSpecs BaseWithoutEngines()
{
    tShipSpecs spec = WithoutEngines(Cruiser());
    spec.fSizeClass = 1;
    return spec;
}

// A freighter: the cruiser without cloak.
inline tShipSpecs FreighterWithoutCloak()
{
    tShipSpecs spec = Cruiser();
    spec.fSizeClass = 4;
    spec.fCloakCost = 0;
    return spec;
}

// A freighter without shields or engines.
inline tShipSpecs FreighterWithoutShieldsOrEngines()
{
    tShipSpecs spec = WithoutEngines(FreighterWithoutCloak());
    for (int32_t facing = 1; facing <= kShieldFacings; ++facing)
        spec.SetShield(facing, 0);
    return spec;
}

// A size-class-3 row of engines alone (the excess damage and officers come with every row).
inline tShipSpecs EnginesOnly(int32_t leftWarp, int32_t rightWarp, int32_t centerWarp, int32_t impulse, int32_t apr)
{
    tShipSpecs spec;
    spec.fSizeClass = 3;
    spec.fLeftWarp = leftWarp;
    spec.fRightWarp = rightWarp;
    spec.fCenterWarp = centerWarp;
    spec.fImpulse = impulse;
    spec.fAPR = apr;
    return spec;
}

// A squadron row the fighter table's way: count fighters of hitPoints each, every one
// with five mounts of one element of kind (arc code 1; none for kKindNone), engines of
// a centre warp of warp boxes and an impulse engine of one box, and speed 12.
inline tShipSpecs Squadron(int32_t count, int32_t hitPoints, int32_t kind = kKindNone, int32_t warp = 4)
{
    tFighterSpec fighter;
    fighter.fName = "T-F";
    fighter.fHitPoints = hitPoints;
    fighter.fMaxSpeed = 12;
    for (tShipSpecs::tWeaponMount& mount : fighter.fMount)
        mount = tShipSpecs::tWeaponMount{kind == kKindNone ? 0 : 1, kind, 1, 255};
    tShipSpecs spec;
    spec.fHullType = 19;
    spec.fCenterWarp = warp;
    spec.fImpulse = 1;
    tFighterSpecMgr::MakeSquadronSpec(fighter, "T-F", count, spec);
    return spec;
}

}  // namespace nShipRows

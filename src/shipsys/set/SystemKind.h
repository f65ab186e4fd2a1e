/*
 * Numbers the ship systems and sorts them into groups by comparing those numbers. The range tests
 * run between two named kinds, both included, so the order of the enumerators is part of their
 * logic: a kind moved or inserted within a range changes the answers. They take a plain int32_t,
 * so a number fresh from a stream can be tested before it is known to be valid, and one outside 0
 * to 92 answers false to each of them. The groups overlap; kind 17, for one, is a heavy weapon, a
 * QRB and a seeking or area weapon at once.
 */
#pragma once
// The kind of every ship system, a signed 32-bit number that travels in streams and
// tables: 0 to 40 are the weapon kinds in the order of the specification code table,
// 41 to 92 the other systems. The name of a kind heads its block in text streams.
#include <array>
#include <cstdint>

enum tSystemKind : int32_t {
    kKindNone = -1,
    kKindQlot = 0,
    kKindQloF = 1,
    kKindDis1 = 2,
    kKindDis2 = 3,
    kKindDis3 = 4,
    kKindDis4 = 5,
    kKindDisF = 6,
    kKindFus = 7,
    kKindFusF = 8,
    kKindQJ = 9,
    kKindVrtf = 10,
    kKindPlaR = 11,
    kKindPlaS = 12,
    kKindPlaG = 13,
    kKindPlaF = 14,
    kKindPlaI = 15,
    kKindPlaD = 16,
    kKindQRB = 17,
    kKindQXL = 18,
    kKindShuttles = 19,
    kKindFighters = 20,
    kKindDroA = 21,
    kKindDroB = 22,
    kKindDroC = 23,
    kKindDroD = 24,
    kKindDroE = 25,
    kKindDroF = 26,
    kKindDroG = 27,
    kKindDroH = 28,
    kKindDroI = 29,
    kKindDroVI = 30,
    kKindOpt = 31,
    kKindOptW = 32,
    kKindQv1 = 33,
    kKindQv2 = 34,
    kKindQv3 = 35,
    kKindQvG = 36,
    kKindQv4 = 37,
    kKindADD6 = 38,
    kKindADD12 = 39,
    kKindADD30 = 40,
    kKindShieldGenerator = 41,
    kKindForeShield = 42,
    kKindRightForeShield = 43,
    kKindRightAftShield = 44,
    kKindAftShield = 45,
    kKindLeftAftShield = 46,
    kKindLeftForeShield = 47,
    kKindCloak = 48,
    kKindProbes = 49,
    kKindDrones = 50,
    kKindShuttleBay = 51,
    kKindArmor = 52,
    kKindHullGroup = 53,
    kKindForwardHull = 54,
    kKindCenterHull = 55,
    kKindAftHull = 56,
    kKindCargo = 57,
    kKindBarracks = 58,
    kKindEngineGroup = 59,
    kKindLeftWarp = 60,
    kKindRightWarp = 61,
    kKindCenterWarp = 62,
    kKindImpulse = 63,
    kKindAPR = 64,
    kKindBattery = 65,
    kKindBridgeGroup = 66,
    kKindBridge = 67,
    kKindFlagBridge = 68,
    kKindEmergencyBridge = 69,
    kKindSecurity = 70,
    kKindLab = 71,
    kKindTransporters = 72,
    kKindTractorGroup = 73,
    kKindMechTractors = 74,
    kKindTractors = 75,
    kKindSensorGroup = 76,
    kKindSensors = 77,
    kKindScanners = 78,
    kKindSpecialSensors = 79,
    kKindDamageControlGroup = 80,
    kKindDamageControl = 81,
    kKindInternalRepair = 82,
    kKindExcessDamage = 83,
    kKindAuxilliaryControl = 84,
    kKindOfficerGroup = 85,
    kKindEngineeringOfficer = 86,
    kKindSecurityOfficer = 87,
    kKindWeaponsOfficer = 88,
    kKindHelmOfficer = 89,
    kKindCommunicationsOfficer = 90,
    kKindScienceOfficer = 91,
    kKindCaptainOfficer = 92,
};

// One past the last kind, 92 + 1; kKindNone has no entry. A kind added at the end must raise this
// and bring a name.
inline constexpr int32_t kSystemKindCount = 93;

// The names, by kind.
extern const std::array<const char*, kSystemKindCount> kSystemKindNames;

// The kind's name; empty for a kind outside 0 to 92.
const char* SystemKindName(int32_t kind);

// The kind tests: pure functions of the kind.
namespace nSystemKind {
constexpr bool IsWeapon(int32_t kind)
{
    return kind >= kKindQlot && kind <= kKindADD30;
}
constexpr bool IsHeavyWeapon(int32_t kind)
{
    return kind >= kKindQlot && kind <= kKindFighters;
}
// Stops at kKindOptW (32), so false does not mean a lumenar: the ADD kinds 38 to 40 also answer
// false.
constexpr bool IsNonBeamWeapon(int32_t kind)
{
    return kind >= kKindQlot && kind <= kKindOptW;
}
constexpr bool IsLumenar(int32_t kind)
{
    return kind >= kKindQv1 && kind <= kKindQv4;
}
constexpr bool IsQRB(int32_t kind)
{
    return kind == kKindQRB;
}
constexpr bool IsDroneRack(int32_t kind)
{
    return kind >= kKindDroA && kind <= kKindDroVI;
}
constexpr bool IsPlasma(int32_t kind)
{
    return kind >= kKindPlaR && kind <= kKindPlaD;
}
// Takes 9, 17 and 18 out of the heavy range, leaving 0 to 8, 10 to 16, 19 and 20.
constexpr bool IsDirectHeavyWeapon(int32_t kind)
{
    return IsHeavyWeapon(kind) && kind != kKindQJ && kind != kKindQRB && kind != kKindQXL;
}
// Never true together with IsDirectHeavyWeapon: the three kinds which that test drops are named
// here, and the rest lie above 20. Kinds 31 to 37 belong to neither.
constexpr bool IsSeekingOrAreaWeapon(int32_t kind)
{
    return kind == kKindQJ || kind == kKindQRB || kind == kKindQXL || IsDroneRack(kind) ||
           (kind >= kKindADD6 && kind <= kKindADD30);
}
constexpr bool IsShieldGenerator(int32_t kind)
{
    return kind == kKindShieldGenerator;
}
}  // namespace nSystemKind

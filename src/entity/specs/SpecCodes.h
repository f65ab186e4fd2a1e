#pragma once
// The specification code table: the short texts a ship table names its weapons and
// firing arcs by, followed by the hard-point and damage-only kinds of the damage chart.
// Positions are part of every format: a weapon's system kind is its position, an arc
// code is its position less kFirstArcCode, and both travel in tables and messages.
#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int32_t kSpecCodeCount = 133;
inline constexpr int32_t kWeaponCodeCount = 41;       // entries 0 to 40
inline constexpr int32_t kFirstArcCode = 42;          // entry 41 is empty
inline constexpr int32_t kArcCodeCount = 46;          // entries 42 to 87
inline constexpr int32_t kFirstHardPointCode = 88;    // 88 to 106
inline constexpr int32_t kFirstDamageOnlyCode = 107;  // 107 to 132

inline constexpr std::array<const char*, kSpecCodeCount> kSpecCodes = {
    // Weapon kinds.
    "Qlot",
    "QloF",
    "Dis1",
    "Dis2",
    "Dis3",
    "Dis4",
    "DisF",
    "Fus",
    "FusF",
    "QJ",
    "Vrtf",
    "PlaR",
    "PlaS",
    "PlaG",
    "PlaF",
    "PlaI",
    "PlaD",
    "QRB",
    "QXL",
    "Shuttles",
    "Fighters",
    "DroA",
    "DroB",
    "DroC",
    "DroD",
    "DroE",
    "DroF",
    "DroG",
    "DroH",
    "DroI",
    "DroVI",
    "Opt",
    "OptW",
    "Qv1",
    "Qv2",
    "Qv3",
    "QvG",
    "Qv4",
    "ADD6",
    "ADD12",
    "ADD30",
    nullptr,
    // Firing arcs.
    "1",
    "2",
    "3",
    "Arc360",
    "Arc240",
    "Arc210",
    "Arc180",
    "RMLR",
    "FA",
    "RS",
    "FRR",
    "FLL",
    "FH",
    "RH",
    "LS",
    "FX",
    "RX",
    "RRR",
    "LLR",
    "FAR",
    "FAL",
    "ALL",
    "RW",
    "LW",
    "FHR",
    "FHL",
    "RA",
    "RWX",
    "LWX",
    "RP",
    "LP",
    "RAR",
    "RAL",
    "FLLX",
    "FRRX",
    "KFX",
    "FARA",
    "FALX",
    "FARX",
    "LSRF",
    "RSLF",
    "MLR",
    "RRP",
    "RLP",
    "VQBR",
    "VQBL",
    // Hard-point kinds.
    "kBridgeGroupHardPoint",
    "kSensorGroupHardPoint",
    "kHullGroupHardPoint",
    "kExcessDamageHardPoint",
    "kTransporterHardPoint",
    "kTractorGroupHardPoint",
    "kShuttleBayHardPoint",
    "kFighterBayHardPoint",
    "kEngineGroupHardPoint",
    "kBatteryHardPoint",
    "kLabHardPoint",
    "kBarracksHardPoint",
    "kCargoHardPoint",
    "kShieldGeneratorHardPoint",
    "kArmorHardPoint",
    "kCloakHardPoint",
    "kDamageControlGroupHardPoint",
    "kOfficerGroupHardPoint",
    "kProbeHardPoint",
    // Kinds that only the damage chart uses.
    "kAnyWeapon_ForDamageOnly",
    "kDrone_ForDamageOnly",
    "kHvyWpn_ForDamageOnly",
    "kAnyWarp_ForDamageOnly",
    "ADD_6",
    "ADD_12",
    "ADD_30",
    "kLumenar_ForDamageOnly",
    "kForwardHull_ForDamageOnly",
    "kCenterHull_ForDamageOnly",
    "kAftHull_ForDamageOnly",
    "kLeftWarp_ForDamageOnly",
    "kRightWarp_ForDamageOnly",
    "kCenterWarp_ForDamageOnly",
    "kAPR_ForDamageOnly",
    "kImpulse_ForDamageOnly",
    "kBridge_ForDamageOnly",
    "kFlagBridge_ForDamageOnly",
    "kEmergencyBridge_ForDamageOnly",
    "kSensor_ForDamageOnly",
    "kScanner_ForDamageOnly",
    "kSpecialSensor_ForDamageOnly",
    "kDamageControl_ForDamageOnly",
    "kInternalRepair_ForDamageOnly",
    "kAuxilliaryControl_ForDamageOnly",
    "kTractor_ForDamageOnly",
};

// The weapon kind (0 to 40) a mount's weapon text names, letters compared in lower
// case; -1 for an empty text or one that names no weapon (an arc or hard-point text
// included).
int32_t LookupWeaponCode(std::string_view text);
// The arc code (0 to 45) an arc text names, as above; -1 when it names no arc.
int32_t LookupArcCode(std::string_view text);

// The code text of a weapon kind, or nullptr outside 0 to 40.
const char* WeaponCodeName(int32_t kind);
// The text of an arc code, or nullptr outside 0 to 45.
const char* ArcCodeName(int32_t arc);

#pragma once
// The damage allocation chart: one row of thirteen target codes per total of two dice
// (2 to 12), tried left to right. Codes 0 to 73 name hard-point indices of the system
// table, 74 to 96 the special targets below; bit 7 marks an entry taken once a volley.
#include <array>
#include <cstdint>

namespace nDamageChart {

inline constexpr int32_t kRows = 11;
inline constexpr int32_t kEntries = 13;
inline constexpr uint32_t kOnce = 128;
inline constexpr uint32_t kCodeMask = 0x7F;

enum : int32_t {
    kAnyWeapon_ForDamageOnly = 74,
    kDrone_ForDamageOnly = 75,
    kHvyWpn_ForDamageOnly = 76,
    kAnyWarp_ForDamageOnly = 77,
    kLumenar_ForDamageOnly = 78,
    kForwardHull_ForDamageOnly = 79,
    kCenterHull_ForDamageOnly = 80,
    kAftHull_ForDamageOnly = 81,
    kLeftWarp_ForDamageOnly = 82,
    kRightWarp_ForDamageOnly = 83,
    kCenterWarp_ForDamageOnly = 84,
    kAPR_ForDamageOnly = 85,
    kImpulse_ForDamageOnly = 86,
    kBridge_ForDamageOnly = 87,
    kFlagBridge_ForDamageOnly = 88,
    kEmergencyBridge_ForDamageOnly = 89,
    kSensor_ForDamageOnly = 90,
    kScanner_ForDamageOnly = 91,
    kSpecialSensor_ForDamageOnly = 92,
    kDamageControl_ForDamageOnly = 93,
    kInternalRepair_ForDamageOnly = 94,
    kAuxilliaryControl_ForDamageOnly = 95,
    kTractor_ForDamageOnly = 96,
    kLastCode = 96,
};

using tRow = std::array<uint32_t, kEntries>;

inline constexpr uint32_t Once(uint32_t code)
{
    return code | kOnce;
}

inline constexpr std::array<tRow, kRows> kChart{{
    {Once(87), Once(88), Once(90), Once(93), Once(81), 82, 13, 96, 16, 25, 79, 83, 12},
    {Once(75), Once(78), 86, 82, 83, 81, 16, Once(93), 84, 25, 24, 78, 12},
    {Once(78), Once(13), 83, 86, 79, 81, 82, 85, 25, 13, 48, 84, 12},
    {Once(83), 81, 27, 24, 16, Once(76), 82, 86, 83, 96, 48, 74, 12},
    {79, 86, 25, 82, Once(90), 96, 16, 83, 78, 13, 24, 74, 12},
    {27, 79, 24, 84, 16, 85, 25, 78, 77, 48, 81, 74, 12},
    {81, 85, 16, 83, Once(91), 96, 25, 82, 78, 13, 24, 74, 12},
    {Once(82), 79, 27, 24, 25, Once(75), 83, 86, 82, 96, 48, 74, 12},
    {Once(78), Once(96), 82, 86, 81, 79, 83, 85, 25, 13, 48, 84, 12},
    {Once(76), Once(78), 86, 83, 82, 79, 96, Once(93), 84, 25, 24, 78, 12},
    {Once(95), Once(89), Once(91), Once(48), Once(79), 83, 13, 16, 96, 25, 81, 82, 12},
}};

// The trace name of a target code: the special targets by name, the hard points by
// their role; "No System (Error)" for any other.
const char* CodeName(int32_t code);

}  // namespace nDamageChart

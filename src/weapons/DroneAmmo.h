#pragma once
// The drone racks' table by drone type 0 to 5: endurance in game seconds (whole turns
// for the racks), health in 1/128 points, damage points and the store space one drone
// takes. A type above 5 (or below 0) takes type 0's row.
#include <array>
#include <cstdint>

namespace nWeapons {

struct tDroneAmmo {
    float fEndurance;
    int32_t fHealth;
    int32_t fDamage;
    int32_t fSpaceUnits;
};

inline constexpr int32_t kDroneTypes = 6;

inline constexpr std::array<tDroneAmmo, kDroneTypes> kDroneAmmo{{
    {3.0f, 256, 12, 2},
    {1.0f, 128, 4, 2},
    {2.0f, 128, 8, 2},
    {3.0f, 384, 24, 4},
    {0.0f, 640, 10, 2},
    {1.0f, 256, 8, 1},
}};

inline constexpr const tDroneAmmo& DroneAmmoOfType(int32_t type)
{
    return kDroneAmmo[type >= 0 && type < kDroneTypes ? type : 0];
}

}  // namespace nWeapons

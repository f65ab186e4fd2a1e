#pragma once
// The weapon families an offensive officer runs, in the order it creates their officers:
// Lumenar, Quellon, disruptor, fusion, Vortane, QRB, QXL, plasma and drones, each with
// the weapon kinds it takes and whether it fires directly.
#include <array>
#include <cstdint>
#include <memory>

namespace nAI {

class tAIManager;
class tAIPowerPlanner;
class tAIWeaponOfficer;

struct tWeaponFamily {
    const char* fName;
    int32_t fLow;
    int32_t fHigh;  // -1: fLow alone
    bool fDirectFire;
};

inline constexpr int32_t kWeaponFamilies = 9;
enum : int32_t {
    kLumenarFamily,
    kQuellonFamily,
    kDisruptorFamily,
    kFusionFamily,
    kVortaneFamily,
    kQRBFamily,
    kQXLFamily,
    kPlasmaFamily,
    kDroneFamily,
};
inline constexpr std::array<tWeaponFamily, kWeaponFamilies> kWeaponFamilyTable{{
    {"Lumenar", 6, 10, true},
    {"Quellon", 11, 12, true},
    {"Disruptor", 18, 22, true},
    {"Fusion", 14, 15, true},
    {"Vortane", 16, 17, true},
    {"QRB", 24, -1, false},
    {"QXL", 23, -1, true},
    {"Plasma", 0, 5, false},
    {"Drone", 25, 34, false},
}};

// The officer of the family (an index into kWeaponFamilyTable) for the ship.
std::unique_ptr<tAIWeaponOfficer> MakeWeaponOfficer(int32_t family, tAIManager& manager, tAIPowerPlanner& planner,
                                                    int32_t shipID);

}  // namespace nAI

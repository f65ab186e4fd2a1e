#pragma once
// The weapon variants: one row each, in the order of the table of variants (a row
// number is the creator's rank where two answer one code), and the creator that builds
// a row's weapon. Until a family's own class is there its rows build tStandInWeapon
// with the row's settings.
#include "weapons/BaseWeapon.h"
#include "weapons/WeaponCreator.h"

#include <array>
#include <cstdint>
#include <initializer_list>

// When a variant charges once with a large offer of energy as it is made.
enum class tPreCharge : uint8_t {
    kNever,
    kAlways,
    kOnPF,  // only on a ship of class type 1 ("PF")
};

// Builds a row's weapon of its family from the creator's record.
using tWeaponBuilder = tBaseWeapon* (*)(tShipSystems* owner, const tBaseWeapon::tSpecRecord& record);

struct tCreatorRow {
    const char* fName = nullptr;
    int32_t fKind = -1;  // the specification code's index, the system kind
    int32_t fWeaponType = -1;
    int32_t fRecordLastElement = 0;  // the record's last element index
    int32_t fPowerPriority = 0;
    int32_t fRepairImportance = 0;
    int32_t fRepairCostPerBox = 0;
    bool fSetsHealth = false;   // health for the record's elements
    bool fTakesShots = false;   // the mount's number of shots
    float fDroneFactor = 0.0f;  // drone racks: reload factor and drone count
    int32_t fDroneCount = 0;
    tPreCharge fPreCharge = tPreCharge::kNever;
    float fPreChargeStep = 0.0f;
    // The family's weapon; null builds the stand-in.
    tWeaponBuilder fBuild = nullptr;
    // The system kind the creator gives, where it is not the code's index (-1).
    int32_t fCreatedKind = -1;
};

// The system kind a row's creator gives its weapon.
inline int32_t CreatedKind(const tCreatorRow& row)
{
    return row.fCreatedKind >= 0 ? row.fCreatedKind : row.fKind;
}

inline constexpr int32_t kWeaponCreatorCount = 38;
// The energy of the pre-charge offer.
inline constexpr float kPreChargeEnergy = 5000.0f;
// The class type of a "PF".
inline constexpr int32_t kClassTypePF = 1;

const std::array<tCreatorRow, kWeaponCreatorCount>& WeaponCreatorRows();

// The creator of one row.
class tRowCreator final : public tWeaponCreator {
public:
    explicit tRowCreator(int32_t row);

    tBaseWeapon* Create(tShipSystems* owner, int32_t shots) const override;
    const char* GetSpecCode() const override;

private:
    const tCreatorRow& fSettings;
};

// Keeps the program's creators in a link that calls it, and answers how many rows of
// the table the creator list holds (each counted once): kWeaponCreatorCount in a
// program.
int32_t AnchorWeaponCreators();
// How many of the named creators the creator list holds.
int32_t CountLinkedCreators(std::initializer_list<const char*> names);

#pragma once
// A ship's damage between battles: for 25 fixed systems and the 25 weapon mounts, the
// box count and the boxes begun. An absent system has 0 and 0.
#include "common/DataStore/Streamable.h"

#include <array>
#include <cstdint>

class tDamageState : public nDataStore::tStreamable {
    QV_CLASS_KEY(tDamageState, ".?AVtDamageState@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr int kEntryCount = 25;
    static constexpr uint32_t kBodySize = 4 * kEntryCount;

    // The fixed systems by entry.
    enum tSystem : int {
        kLeftWarp,
        kRightWarp,
        kCentreWarp,
        kImpulse,
        kAPR,
        kBridge,
        kSensors,
        kScanners,
        kDamageControl,
        kInternalRepair,
        kForwardHull,
        kAftHull,
        kCentreHull,
        kTractor,
        kExcessDamage,
        kTransporters,
        kShuttleBay,
        kBattery,
        kLab,
        kCargo,
        kArmor,
        kCloak,
        kDamageControlGroup,
        kProbes,
        kBarracks
    };

    using tEntries = std::array<int8_t, kEntryCount>;

    tDamageState() : tStreamable(kVersion) {}

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;
    // Every system and weapon entry has maximum >= boxes >= 0 and the system entries are
    // not all 0 (the weapon entries take no part in that sum).
    virtual bool IsValid() const;

    bool operator==(const tDamageState& other) const;
    bool operator!=(const tDamageState& other) const { return !(*this == other); }

    // 1 - intact / total over the entries of non-negative maximum (damage control and
    // internal repair count as intact); 0.0 without any box. The sums go to the callers'
    // integers when given.
    double DamageFraction(int32_t* total = nullptr, int32_t* intact = nullptr) const;

    tEntries fSystemMaximum{};
    tEntries fSystemBoxes{};
    tEntries fWeaponMaximum{};
    tEntries fWeaponBoxes{};
};

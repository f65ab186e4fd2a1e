#pragma once
// A stand-in weapon of the benchmarks' firing solutions: three brackets of its own
// (damage 10, 20 and 30) that widen with the mount, two units with the second half
// charged, bearing on a 3000-step arc from a start of the mount's own.
#include "weapons/RangeBracketTable.h"
#include "weapons/StandInWeapon.h"

#include <cstdint>

namespace nBench {

class tTableWeapon final : public tStandInWeapon {
public:
    tTableWeapon(tShipSystems* owner, int32_t mount, int32_t weaponType = 18)
        : tStandInWeapon(owner, tSpecRecord{weaponType, 0, 0})
    {
        const float ranges[] = {30.0f + 3.0f * static_cast<float>(mount), 80.0f + 5.0f * static_cast<float>(mount),
                                150.0f + 7.0f * static_cast<float>(mount)};
        fTable.AddRanges(ranges, 3);
        SetLastElementIndex(1);
        fChargeRate = 1.0f;
        fCharge = 1000.0f;
        fCharge2 = 0.5f;
        const auto start = static_cast<int16_t>((mount * 331) % 8192);
        AddArc(start, static_cast<int16_t>((start + 3000) % 8192));
    }
    tRangeBracketTable* GetRangeTable() override { return &fTable; }
    float GetExpectedDamage(uint8_t bracket, int32_t, int32_t) override { return 10.0f * (bracket + 1); }

private:
    tRangeBracketTable fTable;
};

}  // namespace nBench

#pragma once
// Test support: ship systems whose protected state the tests set and read, and the
// small trees they build from them.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>

namespace nShipSysTest {

template <class tBase>
class tProbeOf : public tBase {
public:
    explicit tProbeOf(int32_t kind = kKindNone) { this->fKind = kind; }

    void SetCharge(float charge) { this->fCharge = charge; }
    float GetOwnRate() const { return this->fPowerConsumptionRate; }
    void SetExcess(float excess) requires std::is_base_of_v<tRepairableShipSystem, tBase>
    {
        this->fExcessRepair = excess;
    }
    // The throttle of slow work, open to the tests.
    bool Throttle(float step, float& work) { return this->ThrottleUpdate(step, work); }
};

using tPlainProbe = tProbeOf<tIndividualShipSystem>;
using tRepairProbe = tProbeOf<tRepairableShipSystem>;

// A member made whole at the given maximum (before it joins a group, which then
// leaves the group's sums as they are).
template <class tProbe>
tProbe* NewMember(int32_t kind, int32_t maximum)
{
    auto* member = new tProbe(kind);
    member->SetHealthAndMaximum(maximum);
    return member;
}

// The name generator of the tables: each case carries its name in fName.
template <class tCase>
std::string CaseName(const testing::TestParamInfo<tCase>& info)
{
    return info.param.fName;
}

}  // namespace nShipSysTest

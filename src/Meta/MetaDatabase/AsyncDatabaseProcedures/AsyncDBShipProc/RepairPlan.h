#pragma once
// The order in which repair points are spent on a ship's damage: 35 fixed steps, each
// one system entry or a run of weapon entries, raised to a percentage of the entry's
// maximum or to an absolute level. System entry 22 has no step.
#include "shipsys/records/DamageState.h"

#include <array>
#include <cstdint>

namespace nAsyncDatabaseProcedure {

struct tRepairStep {
    enum eKind : uint8_t { kSystem = 0, kUpperWeapons = 1, kLowerWeapons = 2 };
    enum eMode : uint8_t { kPercent = 0, kLevel = 1 };

    uint8_t fKind;
    uint8_t fMode;
    uint8_t fValue;
    uint8_t fEntry;  // the system entry of kind kSystem
};

inline constexpr int kRepairStepCount = 35;
extern const std::array<tRepairStep, kRepairStepCount> kRepairPlan;

// Raises one entry by the step's mode and value with at most points; gives back the
// points it used. A negative, unfitted or overfull entry is logged and left alone.
uint32_t RepairEntry(int8_t& current, int8_t maximum, uint8_t mode, uint8_t value, uint32_t points);
// Spends the points along the plan, as long as any are left; gives back what is left.
uint32_t ApplyRepairPlan(tDamageState& damage, uint32_t points);

}  // namespace nAsyncDatabaseProcedure

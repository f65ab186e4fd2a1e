#pragma once
// The internal-system status value: one record for each of the sensors, transporters,
// tractor and shuttle bay of a watched ship, filled by the schematic shadows and read by
// the schematics' system controls. Each field has a setter of its own that tells the
// observers only of a change (the health fraction by the float rule).
#include "values/Value.h"

#include <cstdint>

struct tInternalStat {
    static constexpr int32_t kGood = 0;
    static constexpr int32_t kPoor = 1;
    static constexpr int32_t kOutOfAction = 2;
    static constexpr int32_t kNoSystem = -1;

    int32_t fSystemType = -1;
    int32_t fState = 13;
    int32_t fCondition = kGood;
    float fHealthFraction = 1.0f;

    bool operator==(const tInternalStat&) const = default;
};

class tValueIntStat : public tValue<tInternalStat> {
public:
    tValueIntStat() = default;
    ~tValueIntStat() override;

    // Copies the whole record and notifies, equal or not.
    virtual void mSet(tInternalStat record);

    void SetSystemType(int32_t type);
    void SetState(int32_t state);
    void SetCondition(int32_t condition);
    void SetHealthFraction(float fraction);
};

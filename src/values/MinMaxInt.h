#pragma once
// An observable integer kept between a minimum and a maximum (0, 1 and 0 at first).
// Value, minimum and maximum are signed 32 bits on every build: formats and scripts
// read the value as 32 bits.
#include "values/Value.h"

#include <cstdint>

class tMinMaxInt : public tValue<int32_t> {
public:
    tMinMaxInt();
    ~tMinMaxInt() override;

    // Clamped to the maximum, then to the minimum (the minimum wins when they cross).
    virtual void mSetValue(int32_t value);
    virtual void mSetMax(int32_t maximum);
    virtual void mSetMin(int32_t minimum);
    // Ignored when minimum > maximum.
    virtual void mSetRange(int32_t minimum, int32_t maximum);
    // A plain set of the value is a clamped one.
    void Set(int32_t value) override { mSetValue(value); }

    int32_t mGetValue() const { return fValue; }
    int32_t mGetMax() const { return fMax; }
    int32_t mGetMin() const { return fMin; }

private:
    int32_t fMax = 1;
    int32_t fMin = 0;
};

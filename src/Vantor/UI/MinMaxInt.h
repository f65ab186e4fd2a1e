#pragma once
// An observable integer kept between a minimum and a maximum (0, 1 and 0 at first).
#include "Vantor/UI/Value.h"

#include <cstdint>

class tMinMaxInt : public tValue<long> {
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
    void Set(long value) override { mSetValue(static_cast<int32_t>(value)); }

    int32_t mGetValue() const { return static_cast<int32_t>(fValue); }
    int32_t mGetMax() const { return fMax; }
    int32_t mGetMin() const { return fMin; }

private:
    int32_t fMax = 1;
    int32_t fMin = 0;
};

#pragma once
// A min-max integer that also knows the size of the part of its range that is visible
// (a scroll box's page); the size starts at 0.
#include "values/MinMaxInt.h"

class tSubRangeInt : public tMinMaxInt {
public:
    ~tSubRangeInt() override = default;

    // Stores a changed size and notifies; an unchanged one does nothing.
    void mSetSubRange(int32_t size)
    {
        if (size == fSubRange)
            return;
        fSubRange = size;
        mNotify(kChanged);
    }
    int32_t mGetSubRange() const { return fSubRange; }

private:
    int32_t fSubRange = 0;
};

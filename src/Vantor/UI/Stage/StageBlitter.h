#pragma once
// Where a stage's draw pass copies its redrawn pixels: the blit part's screen copy.
// mCopy takes a rectangle of the stage surface and the destination corner.
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>

class tStageBlitter {
public:
    virtual ~tStageBlitter() = default;
    // False: nothing is copied this frame.
    virtual bool mBeginCopy() = 0;
    virtual void mCopy(const tRect16& source, int32_t destX, int32_t destY) = 0;
    virtual void mEndCopy() = 0;
    // The frame buffer's rows run upwards.
    virtual bool mIsBottomUp() const = 0;
};

#pragma once
// The 3D side's rectangle: left, top, right, bottom as signed 32-bit values, right and
// bottom exclusive. A width or height that comes out negative counts as 0; a rectangle
// is empty when left >= right or top >= bottom.
#include <algorithm>
#include <cstdint>

struct tGLRect {
    int32_t fLeft = 0;
    int32_t fTop = 0;
    int32_t fRight = 0;
    int32_t fBottom = 0;

    // In 64 bits: the distance between two extreme values does not fit 32.
    int64_t mWidth() const { return std::max<int64_t>(0, int64_t{fRight} - fLeft); }
    int64_t mHeight() const { return std::max<int64_t>(0, int64_t{fBottom} - fTop); }
    bool mIsEmpty() const { return fLeft >= fRight || fTop >= fBottom; }

    // The larger left and top, the smaller right and bottom.
    tGLRect mIntersect(const tGLRect& other) const
    {
        return {std::max(fLeft, other.fLeft), std::max(fTop, other.fTop), std::min(fRight, other.fRight),
                std::min(fBottom, other.fBottom)};
    }

    friend bool operator==(const tGLRect&, const tGLRect&) = default;
};

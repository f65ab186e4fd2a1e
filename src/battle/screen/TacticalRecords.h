#pragma once
// A screen rectangle of the render pass with its centre and entity (-1: none).
#include <cstdint>

namespace tState_Namespace_Tactical {

struct tScreenRectEntry {
    int32_t fLeft = 0;
    int32_t fTop = 0;
    int32_t fRight = 0;
    int32_t fBottom = 0;
    int32_t fCentreX = 0;
    int32_t fCentreY = 0;
    int32_t fEntityId = -1;

    bool mIsEmpty() const { return fRight <= fLeft || fBottom <= fTop; }
    bool mContains(int32_t x, int32_t y) const { return x >= fLeft && x < fRight && y >= fTop && y < fBottom; }
    bool operator==(const tScreenRectEntry&) const = default;
};

}  // namespace tState_Namespace_Tactical

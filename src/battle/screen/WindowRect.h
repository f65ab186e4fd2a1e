#pragma once
#include <cstdint>

namespace tState_Namespace_Tactical {

// A window rectangle left, top, right, bottom (right and bottom outside).
struct tWindowRect {
    int32_t fLeft = 0;
    int32_t fTop = 0;
    int32_t fRight = 0;
    int32_t fBottom = 0;
    bool operator==(const tWindowRect&) const = default;
};

}  // namespace tState_Namespace_Tactical

#pragma once
// The plan of a captain's current decision, as its helm fills it: the manoeuvre option
// chosen (row and option 0 to 3), the target and the point aimed at. The officers act on
// it and the power planner serves the energy needs filed for its option.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

namespace nAI {

struct tAIPlan {
    int32_t fShipID = -1;
    int32_t fRow = 0;
    int32_t fOption = 0;
    uint32_t fWord = 0;
    int32_t fTargetID = -1;
    tVector3 fAimPoint{0.0f, 0.0f, 0.0f};
    uint8_t fFlag = 0;
};

}  // namespace nAI

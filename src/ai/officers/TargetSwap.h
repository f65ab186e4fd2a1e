#pragma once
// The ship's target swapped on this machine for a moment and put back when the swap
// ends, on every way out: for what the AI works out with another target (a probe's
// launch, the helm's scoring without a target). It sends nothing.
#include "entity/core/Entity.h"

#include <cstdint>

namespace nAI {

class tTargetSwap {
public:
    tTargetSwap(tEntity& ship, int32_t target) : fShip(ship), fSaved(ship.GetTargetID()) { fShip.SetTargetID(target); }
    ~tTargetSwap() { fShip.SetTargetID(fSaved); }
    tTargetSwap(const tTargetSwap&) = delete;
    tTargetSwap& operator=(const tTargetSwap&) = delete;

private:
    tEntity& fShip;
    int32_t fSaved;
};

}  // namespace nAI

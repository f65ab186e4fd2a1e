#pragma once
// The ship's target as the AI points it: the change travels as the select-target
// message, queued from the driving machine only when the target differs from the ship's
// and is not already on its way (the target is part of the shared state, so it is never
// set here directly).
#include <cstdint>

class tEntityMgr;

namespace nAI {

class tShipTargetRequest {
public:
    // Queues the message for the ship when the target differs; nothing without the ship
    // or a message queue.
    void Request(tEntityMgr& entities, int32_t shipID, int32_t target);

private:
    int32_t fRequestedTarget = -2;
    int32_t fRequestedOver = -2;
};

}  // namespace nAI

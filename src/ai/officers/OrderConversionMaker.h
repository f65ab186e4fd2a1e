#pragma once
// tAIOrderConversionMaker: the AI's conversion maker over the ships' own shuttle
// conversion orders (entity/ship/ShuttleConversionOrders.h): a new order of a kind from
// plain shuttles, its two checks and its start. An order the bay holds that is not one
// of those orders answers false and is not started.
#include "ai/officers/ConversionMaker.h"

namespace nAI {

class tAIOrderConversionMaker final : public tAIConversionMaker {
public:
    std::unique_ptr<tShuttleConversionBase> Make(tEntityShip& ship, int32_t kind) const override;
    bool CheckAvailable(const tShuttleConversionBase& order) const override;
    bool CheckAllowed(const tShuttleConversionBase& order) const override;
    void Start(tShuttleConversionBase& order) const override;
};

// The one maker the AI's duty officers are given.
const tAIConversionMaker& OrderConversionMaker();

}  // namespace nAI

#pragma once
// tAIConversionMaker: how the AI makes shuttle conversion orders of the bay's kinds
// (tShuttleConversionBase::kToAdmin .. kToAssault) for a ship, tells whether one can be
// made and starts one. The battle control panels' order factory implements it; without
// one the shuttle officer orders nothing.
#include "shipsys/bay/ShuttleConversion.h"

#include <cstdint>
#include <memory>

class tEntityShip;

namespace nAI {

class tAIConversionMaker {
public:
    virtual ~tAIConversionMaker() = default;
    // A new order of the kind for the ship; null when there is none of that kind.
    virtual std::unique_ptr<tShuttleConversionBase> Make(tEntityShip& ship, int32_t kind) const = 0;
    // The order's two checks of whether it can be made now.
    virtual bool CheckAvailable(const tShuttleConversionBase& order) const = 0;
    virtual bool CheckAllowed(const tShuttleConversionBase& order) const = 0;
    // Starts an order already queued in the bay.
    virtual void Start(tShuttleConversionBase& order) const = 0;
};

}  // namespace nAI

/*
 * Makes shuttle conversion orders for the AI and passes their checks and start on to the concrete
 * order type, found by a cast at run time.
 */
#include "ai/officers/OrderConversionMaker.h"

#include "entity/ship/ShuttleConversionOrders.h"

namespace nAI {

std::unique_ptr<tShuttleConversionBase> tAIOrderConversionMaker::Make(tEntityShip& ship, int32_t kind) const
{
    // A kind that has no conversion gives null, as the test shows for -1 and 5, so callers must
    // check the result.
    return CreateShuttleConversion(ship, tShuttleConversionBase::kToAdmin, kind);
}

bool tAIOrderConversionMaker::CheckAvailable(const tShuttleConversionBase& order) const
{
    const auto* own = dynamic_cast<const tShuttleConversion*>(&order);
    return own != nullptr && own->CheckAvailable();
}

bool tAIOrderConversionMaker::CheckAllowed(const tShuttleConversionBase& order) const
{
    const auto* own = dynamic_cast<const tShuttleConversion*>(&order);
    return own != nullptr && own->CheckAllowed();
}

void tAIOrderConversionMaker::Start(tShuttleConversionBase& order) const
{
    if (auto* own = dynamic_cast<tShuttleConversion*>(&order))
        own->Start();
}

const tAIConversionMaker& OrderConversionMaker()
{
    // Built on the first call and shared by every caller.
    static const tAIOrderConversionMaker maker;
    return maker;
}

}  // namespace nAI

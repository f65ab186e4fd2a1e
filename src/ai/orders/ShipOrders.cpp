/*
 * Moves orders from issuers to the captain: Add checks and clones, Process pops the queue, and
 * Take runs an action or makes a command current. Ownership travels by unique_ptr from the queue
 * to fCurrent or fSaved, and Finish moves the saved object back without copying it; it resumes
 * only once Process takes it.
 */
#include "ai/orders/ShipOrders.h"

#include "ai/orders/Commands.h"
#include "ai/orders/OrderChecks.h"

#include <cstdio>
#include <utility>

namespace nAI {

tShipOrders::~tShipOrders() = default;

bool tShipOrders::Add(const tShipCommand& order)
{
    if (const char* fault = OrderFault(order)) {
        char line[160];
        std::snprintf(line, sizeof line, "tShipOrders::Add(): order %lu dropped: %s\n",
                      static_cast<unsigned long>(order.fCommand), fault);
        fHandler.Trace(line);
        return false;
    }
    fQueue.push_back(order.Clone());
    return true;
}

void tShipOrders::Process()
{
    if (fProcessing)
        return;
    fProcessing = true;
    // Clears the flag on each way out, exceptions included; left set, it would make later Process
    // calls return at once.
    struct tDone {
        bool& fFlag;
        ~tDone() { fFlag = false; }
    } done{fProcessing};
    while (!fQueue.empty()) {
        std::unique_ptr<tShipCommand> order = std::move(fQueue.front());
        fQueue.pop_front();
        Take(std::move(order));
    }
}

void tShipOrders::Take(std::unique_ptr<tShipCommand> order)
{
    if (const auto* action = dynamic_cast<const tShipAction*>(order.get())) {
        fHandler.RunAction(*action);
        return;
    }
    if (order->fInterrupts == 0) {
        if (order->fPriority < fCurrentPriority)
            return;
        fCurrentPriority = order->fPriority;
        fSaved.reset();
    } else if (!fSaved) {
        fSaved = std::move(fCurrent);
    }
    fCurrent = std::move(order);
    fCurrentCode = static_cast<int32_t>(fCurrent->fCommand);
    if (auto* defend = dynamic_cast<tCommandHelmDefendEntity*>(fCurrent.get()))
        defend->ChooseRanges(fHandler.Aggression(), fHandler.Random());
    // Must stay the last step: the handler may call Finish from here, which deletes *fCurrent.
    fHandler.StartCommand(*fCurrent);
}

bool tShipOrders::Finish()
{
    fCurrent.reset();
    Stop();
    if (!fSaved)
        return false;
    fQueue.push_back(std::move(fSaved));
    return true;
}

void tShipOrders::Stop()
{
    fCurrentCode = kNoCommand;
    fCurrentPriority = 0;
}

}  // namespace nAI

/*
 * Runs GiveCraftOrders for orders 0 to 4, and for 5 and -1 just outside them, and compares what it
 * gives with a table. Given records each command as a code and target pair, checking on the way
 * the priority, the interrupt flag and the fields of the class at hand. The test compares whole
 * lists, so a missing, extra or swapped command fails.
 */
#include "ai/orders/CraftOrders.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace nAI;

struct tGiven {
    uint32_t fCommand;
    int32_t fTarget;
    bool operator==(const tGiven&) const = default;
};

std::vector<tGiven> Given(int32_t order, int32_t target)
{
    std::vector<tGiven> given;
    const int32_t count = GiveCraftOrders(order, target, [&](const tShipCommand& command) {
        EXPECT_EQ(command.fPriority, 10);
        EXPECT_EQ(command.fInterrupts, 0);
        // Stays -1 for a command the casts below read no target from, such as combat style kill;
        // 77 in the table therefore proves the target was passed on.
        int32_t named = -1;
        if (const auto* overrun = dynamic_cast<const tCommandTacticOverrun*>(&command))
            named = overrun->fTargetID;
        if (const auto* snipe = dynamic_cast<const tCommandTacticSnipe*>(&command))
            named = snipe->fTargetID;
        if (const auto* defend = dynamic_cast<const tCommandHelmDefendEntity*>(&command)) {
            named = defend->fEntityID;
            EXPECT_EQ(defend->fAlertRange, 10.0f);
            EXPECT_EQ(defend->fLeashRange, 25.0f);
            EXPECT_EQ(defend->fRangesUnset, 0);
        }
        if (const auto* disengage = dynamic_cast<const tCommandDisengage*>(&command)) {
            EXPECT_EQ(disengage->fSelector, 0u);
        }
        given.push_back({command.fCommand, named});
    });
    // The answered count must match the calls made: 2 for order 0, 0 for order 5.
    EXPECT_EQ(count, static_cast<int32_t>(given.size()));
    return given;
}

TEST(CraftOrdersTest, EachCarrierOrderGivesItsCommandsInTurn)
{
    struct tCase {
        int32_t fOrder;
        std::vector<tGiven> fGiven;
    };
    const tCase cases[] = {
        {0, {{kCommandTacticOverrun, 77}, {kCommandCombatStyleKill, -1}}},
        {1, {{kCommandHelmDefendEntity, 77}}},
        {2, {{kCommandHelmDefendEntity, 77}}},
        {3, {{kCommandTacticSnipe, 77}, {kCommandCombatStyleKill, -1}}},
        {4, {{kCommandDisengage, -1}}},
        {5, {}},
        {-1, {}},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(Given(c.fOrder, 77), c.fGiven) << c.fOrder;
}

}  // namespace

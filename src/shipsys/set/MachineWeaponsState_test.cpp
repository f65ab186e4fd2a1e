/*
 * Checks that a timed list keeps its IDs only while the game time stays the same, and that weapons
 * states share nothing unless one is bound to another. The fakes stand for two peers in one
 * process, each holding its own state.
 */
#include "shipsys/set/MachineWeaponsState.h"

#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

TEST(TimedIDList, KeepsItsIDsWithinOneGameTimeAndEmptiesWhenItMovesOn)
{
    tTimedIDList list;
    list.RefreshAt(2.5);
    list.Add(7);
    // A second refresh at the same time must not clear, or an ID would be forgotten within the
    // time it was added in.
    list.RefreshAt(2.5);
    EXPECT_TRUE(list.Contains(7));
    EXPECT_DOUBLE_EQ(list.GetLastClearing(), 2.5);
    list.RefreshAt(2.75);
    EXPECT_FALSE(list.Contains(7));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_DOUBLE_EQ(list.GetLastClearing(), 2.75);
}

TEST(MachineWeaponsState, EachFakeServicesKeepsItsOwnStateUnlessBound)
{
    nShipSysTest::tFakeShipServices a;
    nShipSysTest::tFakeShipServices b;
    a.GetMachineWeaponsState().GetPlasmaEngaged().Add(4);
    EXPECT_FALSE(b.GetMachineWeaponsState().GetPlasmaEngaged().Contains(4));
    // Once bound, b answers a's state, so the reset made through a shows through b as well.
    b.fBoundWeaponsState = &a.fWeaponsState;
    EXPECT_TRUE(b.GetMachineWeaponsState().GetPlasmaEngaged().Contains(4));
    a.GetMachineWeaponsState().Reset();
    EXPECT_EQ(b.GetMachineWeaponsState().GetPlasmaEngaged().Count(), 0);
}

// Each state judges with a generator of its own: one state's dice leave another's where
// they were, a new state throws the first one's dice again, and so does a reset one.
TEST(MachineWeaponsState, EachStateJudgesWithItsOwnGeneratorFromTheSameStart)
{
    const auto throwDice = [](tMachineWeaponsState& state) {
        std::vector<int32_t> dice;
        for (int32_t i = 0; i < 8; ++i)
            dice.push_back(state.JudgeBelow(6));
        return dice;
    };
    tMachineWeaponsState first;
    const std::vector<int32_t> dice = throwDice(first);
    EXPECT_GT(std::set<int32_t>(dice.begin(), dice.end()).size(), 1u);
    for (const int32_t die : dice) {
        EXPECT_GE(die, 0);
        EXPECT_LT(die, 6);
    }
    tMachineWeaponsState second;
    EXPECT_EQ(throwDice(second), dice);
    // The first state has already thrown eight dice, so its next eight come from further along its
    // sequence.
    EXPECT_NE(throwDice(first), dice);
    first.Reset();
    EXPECT_EQ(throwDice(first), dice);
}

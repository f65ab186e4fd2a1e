#include <gtest/gtest.h>

#include "shipsys/set/MachineWeaponsState.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

TEST(TimedIDList, KeepsItsIDsWithinOneGameTimeAndEmptiesWhenItMovesOn)
{
    tTimedIDList list;
    list.RefreshAt(2.5);
    list.Add(7);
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
    b.fBoundWeaponsState = &a.fWeaponsState;
    EXPECT_TRUE(b.GetMachineWeaponsState().GetPlasmaEngaged().Contains(4));
    a.GetMachineWeaponsState().Reset();
    EXPECT_EQ(b.GetMachineWeaponsState().GetPlasmaEngaged().Count(), 0);
}

/*
 * Checks the missile record of a ship's stores: its byte layout, how missiles are spread over the
 * mounts, and the arithmetic of capacities, steps and prices. The record keeps the same stock in
 * two forms, totals and per mount, each with a flag that says whether it is current. Distribution
 * fills the mounts and leaves both forms current, so most tests start from TwoMounts, distribute a
 * number, then look at the fields and at the counting methods. Tests that write the fields by hand
 * set the flags to suit, since the counts depend on them.
 */
#include "common/DataStore/testing/StreamTestSupport.h"
#include "shipsys/records/StoresState.h"

#include <gtest/gtest.h>
#include <string>

namespace nMissileInfoTest {

namespace {

using nStreamTest::tBytes;
using tMissileInfo = tStoresState::tMissileInfo;

// Neighbouring fields hold different values, and several have unequal high and low bytes, so
// swapped fields or a wrong byte order change the bytes. Filling the first and last mounts pins
// both ends of the per-mount part.
tMissileInfo GoldenInfo()
{
    tMissileInfo info;
    info.fTotalsCurrent = true;
    info.fPerMountCurrent = false;
    info.fAmmoType = 3;
    info.fSpeedClass = 2;
    info.fReloadMultiple = 0x0104;
    info.fTotalRacks = 5;
    info.fTotalCapacity = 0x1234;
    info.fTotalLoaded = 6;
    info.fTotalStored = 0xFFFF;
    info.fLoaded[0] = 1;
    info.fStored[0] = 2;
    info.fRacks[0] = 3;
    info.fRackCapacity[0] = 4;
    info.fLoaded[24] = 0xA1B2;
    info.fStored[24] = 0x0100;
    info.fRacks[24] = 0x00FF;
    info.fRackCapacity[24] = 0x8000;
    return info;
}

// The four counts of a mount lie together, in the order loaded, stored, racks, rack capacity; they
// are not written as four separate arrays.
tBytes Golden()
{
    tBytes bytes = {0x01, 0x00, 0x03, 0x02,  // totals current, per mount stale, ammo type, speed class
                    0x04, 0x01,              // reload multiple
                    0x05, 0x00,              // total racks
                    0x34, 0x12,              // total capacity
                    0x06, 0x00,              // total loaded
                    0xFF, 0xFF,              // total stored
                    0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00};    // mount 0
    // 14 + 8 * 24 = 206 bytes reach to the end of mount 23. Mount 0 is already in place, so the
    // resize adds zeros for the rest, and the eight bytes of mount 24 bring the size to 214.
    bytes.resize(14 + 8 * 24, 0x00);                                    // mounts 1 to 23
    for (uint8_t b : {0xB2, 0xA1, 0x00, 0x01, 0xFF, 0x00, 0x00, 0x80})  // mount 24
        bytes.push_back(b);
    return bytes;
}

TEST(MissileInfoTest, BodyIsTwoHundredFourteenBytes)
{
    EXPECT_EQ(tMissileInfo::kBodySize, 214u);
    EXPECT_EQ(Golden().size(), 214u);
    EXPECT_EQ(nStreamTest::Written(GoldenInfo(), 0), Golden());
    tMissileInfo back;
    EXPECT_EQ(nStreamTest::ReadInto(back, Golden(), 8), 214u);
    EXPECT_EQ(nStreamTest::Written(back, 0), Golden());
    EXPECT_EQ(back.fLoaded[24], 0xA1B2);
    EXPECT_EQ(back.fRackCapacity[24], 0x8000);
    nStreamTest::ExpectEveryCutThrows<tMissileInfo>(Golden(), 8);
}

TEST(MissileInfoTest, ABoolByteReadsTrueWhenNotZero)
{
    tBytes bytes = Golden();
    // Byte 1 is the per-mount flag, 0 in the golden bytes. It is written back as 1, so a record
    // with another non-zero value does not keep its exact byte.
    bytes[1] = 0x7F;
    tMissileInfo back;
    nStreamTest::ReadInto(back, bytes, 8);
    EXPECT_TRUE(back.fPerMountCurrent);
    EXPECT_EQ(nStreamTest::Written(back, 0)[1], 0x01);
}

TEST(MissileInfoTest, DefaultsAreZero)
{
    tMissileInfo info;
    // This must come before GetReloadMultiple, which stores the normalised 1 in the field; after
    // that the bytes would no longer be all zero.
    EXPECT_EQ(nStreamTest::Written(info, 0), tBytes(214, 0x00));
    EXPECT_EQ(info.TotalMissiles(), 0);
    EXPECT_EQ(info.MissileCapacity(), 0);
    EXPECT_EQ(info.GetReloadMultiple(), 1);
}

// Two mounts of racks 2 and 1, four spaces each, reload multiple 1.
tMissileInfo TwoMounts(int ammoType)
{
    // Capacity is racks x spaces x (reload multiple + 1): 2 x 4 x 2 = 16 for the first mount and 1
    // x 4 x 2 = 8 for the second, 24 in all. Both flags stay false until a test distributes or
    // sets them.
    tMissileInfo info;
    info.fAmmoType = static_cast<uint8_t>(ammoType);
    info.fReloadMultiple = 1;
    info.fRacks[0] = 2;
    info.fRackCapacity[0] = 4;
    info.fRacks[1] = 1;
    info.fRackCapacity[1] = 4;
    return info;
}

TEST(MissileInfoTest, DistributionStoresOneRacksWorthPerMountAndPass)
{
    tMissileInfo info = TwoMounts(0);
    EXPECT_EQ(info.DistributeMissiles(7), 7);
    // A mount takes as many missiles per pass as it has racks. Seven go out as 2, 1, 2, 1 and a
    // last 1 to the first mount, which makes 5 and 2.
    EXPECT_EQ(info.fStored[0], 5);
    EXPECT_EQ(info.fStored[1], 2);
    EXPECT_EQ(info.fLoaded[0], 0);
    EXPECT_TRUE(info.fTotalsCurrent);
    EXPECT_TRUE(info.fPerMountCurrent);
    EXPECT_EQ(info.fTotalRacks, 3);
    EXPECT_EQ(info.fTotalCapacity, 24);
    EXPECT_EQ(info.fTotalStored, 7);
    EXPECT_EQ(info.MissileCapacity(), 24);
    // Loaded once, without the reloads: 3 racks x 4 spaces = 12, half of the capacity.
    EXPECT_EQ(info.FullLoadCount(), 12);

    // More than the mounts hold fills each to its capacity, 16 and 8.
    EXPECT_EQ(info.DistributeMissiles(100), 24);
    EXPECT_EQ(info.fStored[0], 16);
    EXPECT_EQ(info.fStored[1], 8);
}

TEST(MissileInfoTest, RebuildEmptiesTheLoadAndRefillsItUpToTheCount)
{
    tMissileInfo info = TwoMounts(0);
    info.DistributeMissiles(20);
    info.fLoaded[0] = 2;
    // Chunks of the mounts' racks: 2, 1, then 2 to the first mount.
    EXPECT_EQ(info.Rebuild(5), 5);
    EXPECT_EQ(info.fLoaded[0], 0);
    EXPECT_EQ(info.fStored[0], 4);
    EXPECT_EQ(info.fStored[1], 1);
    EXPECT_EQ(info.TotalMissiles(), 5);
    // The 5 missiles held are replaced, not added to: 105 are asked for and the capacity of 24 is
    // the answer.
    EXPECT_EQ(info.Rebuild(info.TotalMissiles() + 100), 24);
}

TEST(MissileInfoTest, DoubleSpaceMissilesHalveTheCapacities)
{
    tMissileInfo info = TwoMounts(3);
    // At two spaces a missile, 16 and 8 spaces hold 8 and 4 missiles.
    EXPECT_EQ(info.DistributeMissiles(100), 12);
    EXPECT_EQ(info.fStored[0], 8);
    EXPECT_EQ(info.fStored[1], 4);
    EXPECT_EQ(info.MissileCapacity(), 12);
    EXPECT_EQ(info.FullLoadCount(), 6);
}

TEST(MissileInfoTest, SetAmmoTypeConvertsTheTotalsBySpace)
{
    tMissileInfo info;
    info.fTotalsCurrent = true;
    // An odd count shows the rounding: 9 missiles of one space fill 9 spaces, which hold 4
    // missiles of two spaces.
    info.fTotalStored = 9;
    info.fTotalCapacity = 9;
    info.SetAmmoType(3);
    EXPECT_EQ(info.fAmmoType, 3);
    EXPECT_EQ(info.TotalMissiles(), 4);
    EXPECT_EQ(info.fTotalCapacity, 4);
    // Invalid and unchanged types are ignored.
    info.SetAmmoType(2);
    info.SetAmmoType(3);
    EXPECT_EQ(info.fAmmoType, 3);
    EXPECT_EQ(info.TotalMissiles(), 4);
    info.SetAmmoType(0);
    // Four missiles of two spaces become 8 of one; the one lost to rounding does not come back.
    EXPECT_EQ(info.TotalMissiles(), 8);
}

TEST(MissileInfoTest, AddMissilesAnswersWhatFits)
{
    tMissileInfo info;
    info.fReloadMultiple = 1;
    info.fRacks[0] = 3;
    info.fRackCapacity[0] = 4;
    // An assertion, because the amounts below follow from 20 held of 3 x 4 x 2 = 24: 4 more fit,
    // and taking 30 then removes just the 24 there are.
    ASSERT_EQ(info.DistributeMissiles(20), 20);
    ASSERT_EQ(info.MissileCapacity(), 24);
    EXPECT_EQ(info.AddMissiles(100), 4);
    EXPECT_EQ(info.TotalMissiles(), 24);
    EXPECT_TRUE(info.fPerMountCurrent);
    EXPECT_EQ(info.fStored[0], 24);
    EXPECT_EQ(info.AddMissiles(-30), -24);
    EXPECT_EQ(info.TotalMissiles(), 0);
    EXPECT_EQ(info.AddMissiles(5), 5);
    EXPECT_EQ(info.TotalMissiles(), 5);
}

TEST(MissileInfoTest, TheRackAverageStepMovesOneAverageLoadWithinTheCapacity)
{
    // Twelve missiles loaded once over three racks: four a step.
    tMissileInfo info = TwoMounts(0);
    ASSERT_EQ(info.DistributeMissiles(22), 22);
    // The average comes from the full load, 12 over 3 racks, not from the 22 missiles held.
    EXPECT_EQ(info.AverageRackLoad(), 4);
    EXPECT_EQ(info.StepByRackAverage(-1), -4);
    EXPECT_EQ(info.TotalMissiles(), 18);
    EXPECT_EQ(info.StepByRackAverage(1), 4);
    // From 22 only 2 more fit, so the step is cut short and the answer is what was applied, not
    // the step asked for.
    EXPECT_EQ(info.StepByRackAverage(1), 2);
    EXPECT_EQ(info.TotalMissiles(), 24);
    // No racks: one missile a step, and nothing to take.
    tMissileInfo empty;
    EXPECT_EQ(empty.AverageRackLoad(), 1);
    EXPECT_EQ(empty.StepByRackAverage(-1), 0);
}

TEST(MissileInfoTest, LoadedMissilesMoveToTheStore)
{
    tMissileInfo info = TwoMounts(0);
    info.DistributeMissiles(4);
    // Distributing 4 stored 3 and 1. With 20 loaded by hand the first mount would come to 23, over
    // its 16, so the move drops 7 missiles; the second keeps 1 + 1 = 2.
    info.fLoaded[0] = 20;
    info.fLoaded[1] = 1;
    // Distribution left the totals current, and they know nothing of the loads just written, so
    // the flag is cleared to have the mounts counted.
    info.fTotalsCurrent = false;
    EXPECT_EQ(info.LoadedMissiles(), 21);
    info.MoveLoadedToStore();
    EXPECT_EQ(info.LoadedMissiles(), 0);
    EXPECT_EQ(info.fStored[0], 16);  // cut to the mount's capacity
    EXPECT_EQ(info.fStored[1], 2);
}

TEST(MissileInfoTest, TheFormsFollowEachOther)
{
    tMissileInfo info = TwoMounts(0);
    info.fPerMountCurrent = true;
    info.fStored[0] = 3;
    info.fStored[1] = 2;
    info.SwitchToTotals();
    EXPECT_TRUE(info.fTotalsCurrent);
    EXPECT_FALSE(info.fPerMountCurrent);
    EXPECT_EQ(info.fTotalStored, 5);
    EXPECT_EQ(info.fTotalCapacity, 24);
    EXPECT_EQ(info.GetTotalRacks(), 3);
    info.SwitchToPerMount();
    EXPECT_TRUE(info.fPerMountCurrent);
    EXPECT_FALSE(info.fTotalsCurrent);
    // The totals keep the count but not the layout: 3 and 2 went in, 4 and 1 come out.
    EXPECT_EQ(info.fStored[0], 4);  // distributed again: 2, 1, then 2
    EXPECT_EQ(info.fStored[1], 1);
    EXPECT_EQ(info.StoredMissiles(), 5);
}

TEST(MissileInfoTest, ReloadMultipleRedistributes)
{
    tMissileInfo info = TwoMounts(0);
    info.DistributeMissiles(24);
    // 0 is outside 1..4 and is ignored, so the multiple stays 1.
    info.SetReloadMultiple(0);
    EXPECT_EQ(info.fReloadMultiple, 1);
    info.SetReloadMultiple(3);
    EXPECT_EQ(info.fReloadMultiple, 3);
    // 12 missiles loaded once x (3 + 1) = 48. The 24 held are spread again, not scaled up with the
    // capacity.
    EXPECT_EQ(info.MissileCapacity(), 48);
    EXPECT_EQ(info.TotalMissiles(), 24);
}

TEST(MissileInfoTest, NormalisersAndPrices)
{
    EXPECT_EQ(tMissileInfo::MissileSpaceOf(3), 2);
    EXPECT_EQ(tMissileInfo::MissileSpaceOf(1), 1);
    EXPECT_EQ(tMissileInfo::NormaliseAmmoType(2), 0);
    EXPECT_EQ(tMissileInfo::NormaliseSpeedClass(3), 0);
    EXPECT_EQ(tMissileInfo::NormaliseSpeedClass(2), 2);
    EXPECT_EQ(tMissileInfo::NormaliseReloadMultiple(5), 1);
    EXPECT_EQ(tMissileInfo::NormaliseReloadMultiple(4), 4);

    tMissileInfo info = TwoMounts(3);
    info.fSpeedClass = 9;
    EXPECT_EQ(info.GetSpeedClass(), 0);
    info.SetSpeedClass(7);
    EXPECT_EQ(info.fSpeedClass, 0);
    info.SetSpeedClass(1);
    info.DistributeMissiles(10);
    tStoresState::tItemRates rates;
    rates.SetRate(tStoresState::tItemRates::kMissiles, 3.0);
    // Speed class 1 counts 0.5, ammo type 3 counts its 2 spaces, and the missile rate is 3.0, so a
    // missile costs 3.0. Speed class 2 doubles that to 6.0 below.
    EXPECT_DOUBLE_EQ(info.MissileReloadCostFactor(rates), 0.5 * 2 * 3.0);
    EXPECT_DOUBLE_EQ(info.MissileReloadCost(rates), 10 * 3.0);
    info.SetSpeedClass(2);
    EXPECT_DOUBLE_EQ(info.MissileReloadCostFactor(rates), 6.0);
}

TEST(MissileInfoTest, FullRacksOfStoredRecordsStayInRange)
{
    tMissileInfo info;
    info.fReloadMultiple = 4;
    for (int i = 0; i < tStoresState::kMountCount; ++i) {
        // The largest values a stream can carry: one mount comes to 65535 x 65535 x 5 spaces, far
        // beyond 32 bits, so the sums need a wider type and a limit.
        info.fRacks[i] = 0xFFFF;
        info.fRackCapacity[i] = 0xFFFF;
    }
    EXPECT_EQ(info.DistributeMissiles(0x7FFFFFFF), 0xFFFF);
    EXPECT_EQ(info.fTotalCapacity, 0xFFFF);
    // One pass gives a mount up to its number of racks, here 65535, so the first mount takes
    // everything the 16-bit total can count.
    EXPECT_EQ(info.fStored[0], 0xFFFF);
    EXPECT_EQ(info.MissileCapacity(), 0x7FFFFFFF);
    // The capacity answered is far larger, but the stored count is already at its 16-bit limit, so
    // nothing more is applied.
    EXPECT_EQ(info.AddMissiles(1), 0);
}

}  // namespace

}  // namespace nMissileInfoTest

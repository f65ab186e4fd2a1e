// The repair plan: one entry's rise by a step, and the order in which points go.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/RepairPlan.h"

#include "common/Log/LogTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace nAsyncDatabaseProcedure {
namespace {

// One call of RepairEntry with its expected outcome. fMode holds the raw number, 0 for a
// percentage and 1 for a level, so that a mode outside the enum can be passed too.
struct tEntryCase {
    const char* fName;
    int8_t fCurrent;
    int8_t fMaximum;
    uint8_t fMode;
    uint8_t fValue;
    uint32_t fPoints;
    int8_t fAfter;
    uint32_t fUsed;
};

class tRepairEntryTest : public testing::TestWithParam<tEntryCase> {};

TEST_P(tRepairEntryTest, RaisesByTheStepWithinThePoints)
{
    const tEntryCase& c = GetParam();
    // RepairEntry changes its first argument through a reference, so the constant case is copied
    // first.
    int8_t current = c.fCurrent;
    EXPECT_EQ(RepairEntry(current, c.fMaximum, c.fMode, c.fValue, c.fPoints), c.fUsed);
    EXPECT_EQ(current, c.fAfter);
}

// The cases cover rounding, the cut to the points and the cap at the maximum. PercentCutToPoints
// wants 7 boxes but has 2 points, so 3 becomes 5. LevelAboveMaximum aims at 6, is capped at the
// maximum 4 and uses 3 points from 1. LevelAlreadyPassed stays at 8, as a goal of 6 never takes
// boxes away.
INSTANTIATE_TEST_SUITE_P(Cases, tRepairEntryTest,
                         testing::Values(tEntryCase{"FiftyFivePercentOfTen", 3, 10, 0, 55, 100, 6, 3},
                                         tEntryCase{"PercentCutToPoints", 3, 10, 0, 100, 2, 5, 2},
                                         tEntryCase{"AlreadyAtTarget", 6, 10, 0, 55, 100, 6, 0},
                                         tEntryCase{"LevelBelowMaximum", 1, 10, 1, 6, 100, 6, 5},
                                         tEntryCase{"LevelAboveMaximum", 1, 4, 1, 6, 100, 4, 3},
                                         tEntryCase{"LevelAlreadyPassed", 8, 10, 1, 6, 100, 8, 0},
                                         tEntryCase{"UnknownMode", 0, 10, 7, 100, 100, 0, 0}),
                         [](const testing::TestParamInfo<tEntryCase>& info) { return std::string(info.param.fName); });

TEST(tRepairEntryLogTest, UnfittedOrOverfullEntriesAreLoggedAndLeftAlone)
{
    // Created before the calls so that it catches what they log.
    tTestLogFile log;
    int8_t current = 3;
    EXPECT_EQ(RepairEntry(current, -1, 0, 100, 50), 0u);
    int8_t over = 7;
    EXPECT_EQ(RepairEntry(over, 5, 0, 100, 50), 0u);
    EXPECT_EQ(current, 3);
    EXPECT_EQ(over, 7);
    const std::string text = log.Contents();
    EXPECT_NE(text.find("Problem repairing ship, CurState = 3 MaxState = -1"), std::string::npos);
    EXPECT_NE(text.find("Problem repairing ship, CurState = 7 MaxState = 5"), std::string::npos);
}

TEST(tRepairPlanTest, HasNoStepForSystemEntryTwentyTwo)
{
    EXPECT_EQ(kRepairPlan.size(), 35u);
    // Only system steps are looked at, because fEntry is 0 and without meaning in a weapon step.
    EXPECT_TRUE(std::none_of(kRepairPlan.begin(), kRepairPlan.end(), [](const tRepairStep& step) {
        return step.fKind == tRepairStep::kSystem && step.fEntry == 22;
    }));
}

// Every entry can hold 4 boxes. The counts themselves are not set, so the tests rely on a new
// tDamageState starting them at 0.
tDamageState AllDamaged()
{
    tDamageState damage;
    damage.fSystemMaximum.fill(4);
    damage.fWeaponMaximum.fill(4);
    return damage;
}

TEST(tRepairPlanTest, EnoughPointsRepairEverythingButEntryTwentyTwo)
{
    tDamageState damage = AllDamaged();
    const uint32_t left = ApplyRepairPlan(damage, 1000);
    for (int i = 0; i < tDamageState::kEntryCount; ++i) {
        EXPECT_EQ(damage.fSystemBoxes[i], i == 22 ? 0 : 4) << "system " << i;
        EXPECT_EQ(damage.fWeaponBoxes[i], 4) << "weapon " << i;
    }
    // 24 system entries and 25 weapon entries make 49, at 4 points each 196, so 804 of the 1000
    // come back. Steps that revisit a full entry must cost nothing for this to hold.
    EXPECT_EQ(left, 1000u - 49u * 4u);
}

TEST(tRepairPlanTest, PointsRunningOutMidStepGoToTheEntryInHand)
{
    // The 21 points leave 5 for the upper weapons. Entries 10 and 11 take 2 each and entry 12 the
    // last one, so the lower weapons and entry 6, which come later in the plan, stay at 0.
    tDamageState damage = AllDamaged();
    // Entry 14 takes 4, the three warp levels 4 each, the upper weapons' 55 % 2 each.
    EXPECT_EQ(ApplyRepairPlan(damage, 4 + 12 + 5), 0u);
    EXPECT_EQ(damage.fSystemBoxes[14], 4);
    EXPECT_EQ(damage.fWeaponBoxes[10], 2);
    EXPECT_EQ(damage.fWeaponBoxes[11], 2);
    EXPECT_EQ(damage.fWeaponBoxes[12], 1);
    EXPECT_EQ(damage.fWeaponBoxes[13], 0);
    EXPECT_EQ(damage.fWeaponBoxes[0], 0);
    EXPECT_EQ(damage.fSystemBoxes[6], 0);
}

}  // namespace
}  // namespace nAsyncDatabaseProcedure

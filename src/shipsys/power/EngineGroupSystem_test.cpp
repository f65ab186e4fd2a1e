/*
 * Checks the engine group's power sums, point value, capacity reports and overload damage on a
 * recording set and fake clocks. A test builds a group from descriptors, moves the engine time to
 * let paced updates through and the game time to pass overload periods, then compares the recorded
 * capacities and refreshes or the health lost. The two clocks are separate fields, so a test can
 * pass the pacing without ending a period.
 */
#include "shipsys/power/EngineGroupSystem.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/power/APRSystem.h"
#include "shipsys/power/ImpulseEngine.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nEngineGroupSystemTest {

namespace {

constexpr int32_t kBox = tIndividualShipSystem::kHealthPerBox;

// An engine at full health: its health and its maximum are the same number of whole boxes.
tSystemDescriptor Boxes(int32_t kind, int32_t boxes)
{
    return {boxes * kBox, boxes * kBox, kind, 1};
}

// A set that records the capacities it is given and counts its refreshes.
class tRecordingSet : public nShipSysTest::tServicesOwner {
public:
    using tServicesOwner::tServicesOwner;
    // Only records; the engine power value stays at what the test sets.
    void SetPowerCapacity(int32_t power) override { fCapacities.push_back(power); }
    void RefreshDerivedValues() override { ++fRefreshes; }

    std::vector<int32_t> fCapacities;
    int32_t fRefreshes = 0;
};

// The file root is an empty folder, so the engines get their default point values; the point value
// table is reset after each test. The set and the services belong to the fixture and so outlive
// the groups, which keep a pointer to the set.
class EngineGroupTest : public testing::Test {
protected:
    EngineGroupTest() { SetCRTFileRootForTesting(fFolder.Path()); }
    ~EngineGroupTest() override { ResetBPVTable(); }

    std::unique_ptr<tEngineGroupSystem> Make(const std::vector<tSystemDescriptor>& descriptors)
    {
        return std::make_unique<tEngineGroupSystem>(&fSet, nullptr, descriptors.data(),
                                                    static_cast<int32_t>(descriptors.size()));
    }
    // Warp engines of these boxes, impulse 4 and APR 4.
    std::unique_ptr<tEngineGroupSystem> Plant(int32_t left, int32_t right, int32_t center = 0)
    {
        std::vector<tSystemDescriptor> descriptors = {Boxes(kKindLeftWarp, left), Boxes(kKindRightWarp, right),
                                                      Boxes(kKindImpulse, 4), Boxes(kKindAPR, 4)};
        // Without a centre there is no centre descriptor at all, so the member stays null rather
        // than an engine of 0 boxes.
        if (center > 0)
            descriptors.push_back(Boxes(kKindCenterWarp, center));
        return Make(descriptors);
    }

    nPlatform::tTestFolder fFolder;
    nShipSysTest::tFakeShipServices fServices;
    tRecordingSet fSet{fServices};
};

struct tOverloadCase {
    const char* fName;
    int32_t fSizeClass;
    // In units of health, not boxes, so that a case can start with part of a box; each is the
    // maximum as well.
    int32_t fLeft, fRight, fCenter;
    // Health lost by left, right and centre.
    int32_t fLostLeft, fLostRight, fLostCenter;
};

class OverloadDamage : public EngineGroupTest, public testing::WithParamInterface<tOverloadCase> {};

}  // namespace

TEST_F(EngineGroupTest, TheBoxesGivePowerAndTheWarpBoxesGiveTwiceUnderOverload)
{
    auto group = Plant(15, 15);
    // 30 warp boxes, 4 impulse and 4 APR; under overload the 30 count as 60, making 68, while the
    // other 8 stay single.
    EXPECT_EQ(group->GetCurrentEnginePower(), 38.0f);
    EXPECT_EQ(group->GetMaxEnginePower(), 38.0f);
    EXPECT_EQ(group->GetCurrentWarpPower(), 30.0f);
    group->StartWarpOverload();
    EXPECT_TRUE(group->IsWarpOverloaded());
    EXPECT_EQ(group->GetCurrentEnginePower(), 68.0f);
    EXPECT_EQ(group->GetMaxEnginePower(), 68.0f);
    EXPECT_EQ(group->GetCurrentWarpPower(), 60.0f);
    // A part box counts whole in the current power, not in the maximum.
    group->GetLeftWarp()->DamageHalfBox();
    // 14.5 boxes round up to 15 begun, so the power does not drop.
    EXPECT_EQ(group->GetCurrentEnginePower(), 68.0f);
    EXPECT_EQ(group->GetLeftWarp()->GetBoxesBegun(), 15);
}

TEST_F(EngineGroupTest, TheMembersAreTheEnginesOfTheDescriptorsWithTheirTerms)
{
    // Mixed order and a hull among the engines: the kind, not the position, picks the member.
    // Without the hull's 3 the boxes are 2 + 1 + 1 + 1 + 1 = 6.
    auto group = Make({Boxes(kKindLeftWarp, 2), Boxes(kKindCenterHull, 3), Boxes(kKindCenterWarp, 1),
                       Boxes(kKindAPR, 1), Boxes(kKindImpulse, 1), Boxes(kKindRightWarp, 1)});
    EXPECT_EQ(group->GetKind(), kKindEngineGroup);
    EXPECT_EQ(group->GetPowerPriority(), 20);
    EXPECT_EQ(group->GetPowerCategory(), 1);
    EXPECT_EQ(group->GetEngine(0), group->GetLeftWarp());
    EXPECT_EQ(group->GetEngine(1), group->GetRightWarp());
    EXPECT_EQ(group->GetEngine(2), group->GetCenterWarp());
    EXPECT_EQ(group->GetEngine(3), group->GetAPR());
    EXPECT_EQ(group->GetEngine(4), group->GetImpulse());
    EXPECT_EQ(group->GetEngine(5), nullptr);
    EXPECT_EQ(group->GetEngine(-1), nullptr);
    EXPECT_EQ(group->GetCenterWarp()->GetKind(), kKindCenterWarp);
    EXPECT_EQ(group->GetLeftWarp()->GetParent(), group.get());
    // The hull descriptor made nothing: the group holds the engines' health only.
    EXPECT_EQ(group->GetMaxHealth(), 6 * kBox);
    EXPECT_EQ(group->GetHealth(), 6 * kBox);

    for (tIndividualShipSystem* engine : {group->GetEngine(0), group->GetEngine(1), group->GetEngine(2)}) {
        auto* warp = static_cast<tRepairableShipSystem*>(engine);
        EXPECT_EQ(warp->GetPowerPriority(), 50);
        EXPECT_EQ(warp->GetRepairImportance(), 2);
        EXPECT_EQ(warp->GetRepairCostPerBox(), 10);
        EXPECT_EQ(warp->GetPowerCategory(), 1);
    }
    EXPECT_EQ(group->GetImpulse()->GetRepairImportance(), 1);
    EXPECT_EQ(group->GetImpulse()->GetRepairCostPerBox(), 5);
    EXPECT_EQ(group->GetAPR()->GetRepairImportance(), 1);
    EXPECT_EQ(group->GetAPR()->GetRepairCostPerBox(), 4);
    EXPECT_EQ(group->GetAPR()->GetPowerPriority(), 50);
}

TEST_F(EngineGroupTest, TheGroupIsWorthAThirdOfItsEnginesAndATenthOfItsWarpEngines)
{
    // With a box each, the engine values are the values per box: 130000 / 3 = 43333 in whole
    // numbers, plus a tenth of the 80000 for warp, gives 51333.
    auto group = Make({Boxes(kKindLeftWarp, 1), Boxes(kKindRightWarp, 1), Boxes(kKindImpulse, 1), Boxes(kKindAPR, 1)});
    EXPECT_EQ(group->GetLeftWarp()->GetTotalBPV(), 40000);
    EXPECT_EQ(group->GetImpulse()->GetTotalBPV(), 30000);
    EXPECT_EQ(group->GetAPR()->GetTotalBPV(), 20000);
    EXPECT_EQ(group->GetTotalBPV(), 51333);
}

TEST_F(EngineGroupTest, ThePowerCapacityFollowsAtConstructionAndAtTheFirstPacedUpdate)
{
    auto group = Plant(15, 15);
    EXPECT_EQ(fSet.fCapacities, std::vector<int32_t>({38}));
    // The pacing clock starts at 0: nothing runs before 100000 µs have passed.
    fServices.fEngineTime = 99999.0;
    group->Update(0.03125f);
    EXPECT_EQ(fSet.fCapacities.size(), 1u);
    fServices.fEngineTime = 100000.0;
    group->Update(0.03125f);
    // The second 38 is the first paced run repeating the constructor's capacity; the call at 99999
    // added nothing.
    EXPECT_EQ(fSet.fCapacities, std::vector<int32_t>({38, 38}));
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 1u);
    // The engine power value (0.0 here) differs from the maximum: the set refreshes.
    EXPECT_EQ(fSet.fRefreshes, 1);
    // Later runs leave the capacity to the overload and its damage.
    fServices.fEngineTime = 1.0e7;
    group->Update(0.03125f);
    EXPECT_EQ(fSet.fCapacities.size(), 2u);
    EXPECT_EQ(fSet.fRefreshes, 2);
    // Once the value equals the maximum, a paced run asks for no refresh.
    fSet.EnginePowerValue()->Set(38.0f);
    fServices.fEngineTime = 2.0e7;
    group->Update(0.03125f);
    EXPECT_EQ(fSet.fRefreshes, 2);
}

TEST_F(EngineGroupTest, StartingAndStoppingSetTheCapacityAndRefreshOnlyOnAChange)
{
    auto group = Plant(15, 15);
    fServices.fGameTime = 10.0;
    group->StartWarpOverload();
    EXPECT_EQ(group->GetOverloadPeriodEnd(), 11.0);
    group->StartWarpOverload();  // running: nothing more
    EXPECT_EQ(fSet.fCapacities, std::vector<int32_t>({38, 68}));
    EXPECT_EQ(fSet.fRefreshes, 1);
    fServices.fGameTime = 10.02;
    group->StopWarpOverload();
    group->StopWarpOverload();  // off: nothing more
    EXPECT_FALSE(group->IsWarpOverloaded());
    EXPECT_EQ(fSet.fCapacities, std::vector<int32_t>({38, 68, 38}));
    EXPECT_EQ(fSet.fRefreshes, 2);
    // 0.02 turn of the period: free.
    EXPECT_EQ(group->GetHealth(), 38 * kBox);
}

TEST_F(EngineGroupTest, StoppingLaterThanTheFreeTimeCostsOneOverloadHit)
{
    fServices.fSizeClass = 4;
    auto group = Plant(15, 15);
    fServices.fGameTime = 3.0;
    group->StartWarpOverload();
    fServices.fGameTime = 3.05;
    group->StopWarpOverload();
    EXPECT_EQ(group->GetRightWarp()->GetHealth(), 15 * kBox - 64);
    EXPECT_EQ(group->GetLeftWarp()->GetHealth(), 15 * kBox);
    // Four entries: construction, start, the hit and the stop. The hit already reports 38 because
    // the overload flag is cleared before it.
    EXPECT_EQ(fSet.fCapacities, std::vector<int32_t>({38, 68, 38, 38}));
}

TEST_F(EngineGroupTest, APacedUpdatePastThePeriodEndHitsAndMovesThePeriodOn)
{
    fServices.fSizeClass = 4;
    auto group = Plant(15, 15);
    fServices.fGameTime = 2.0;
    group->StartWarpOverload();
    // Engine time lets the run through, but game time 2.5 is short of the period end at 3.0, so no
    // hit falls.
    fServices.fEngineTime = 200000.0;
    fServices.fGameTime = 2.5;
    group->Update(0.5f);
    EXPECT_EQ(group->GetHealth(), 38 * kBox);
    EXPECT_EQ(group->GetOverloadPeriodEnd(), 3.0);
    fServices.fEngineTime = 400000.0;
    fServices.fGameTime = 3.01;
    group->Update(0.51f);
    EXPECT_EQ(group->GetRightWarp()->GetHealth(), 15 * kBox - 64);
    // 3.0 + 1, not 3.01 + 1: the lateness of the run does not shift the periods.
    EXPECT_EQ(group->GetOverloadPeriodEnd(), 4.0);
    EXPECT_TRUE(group->IsWarpOverloaded());
}

TEST_P(OverloadDamage, HitsTheWarpEnginesBySizeClass)
{
    const tOverloadCase& c = GetParam();
    fServices.fSizeClass = c.fSizeClass;
    std::vector<tSystemDescriptor> descriptors = {{c.fLeft, c.fLeft, kKindLeftWarp, 1},
                                                  {c.fRight, c.fRight, kKindRightWarp, 1},
                                                  {c.fCenter, c.fCenter, kKindCenterWarp, 1}};
    auto group = Make(descriptors);
    group->StartWarpOverload();
    // Past the free 0.03 turns; no update runs in between, so the stop brings the only hit.
    fServices.fGameTime = 0.5;
    group->StopWarpOverload();
    EXPECT_EQ(c.fLeft - group->GetLeftWarp()->GetHealth(), c.fLostLeft);
    EXPECT_EQ(c.fRight - group->GetRightWarp()->GetHealth(), c.fLostRight);
    EXPECT_EQ(c.fCenter - group->GetCenterWarp()->GetHealth(), c.fLostCenter);
}

// At size class 4, 3 boxes left against 5 right costs the right engine 64: the side with more is
// hit, and the centre is spared while a side has a box. At class 2, 70 units are 0.55 of a box,
// rounded to 1 and hit, while 60 are 0.47, rounded to 0 and spared.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverloadDamage,
    testing::Values(tOverloadCase{"Size4FewerRightHitsRight", 4, 3 * kBox, 5 * kBox, 2 * kBox, 0, 64, 0},
                    tOverloadCase{"Size4EqualHitsRight", 4, 5 * kBox, 5 * kBox, 2 * kBox, 0, 64, 0},
                    tOverloadCase{"Size4FewerLeftHitsLeft", 4, 6 * kBox, 5 * kBox, 2 * kBox, 64, 0, 0},
                    tOverloadCase{"Size4NoSideBoxHitsCentre", 4, 0, 0, 2 * kBox, 0, 0, 64},
                    tOverloadCase{"Size4NoBoxAnywhereHitsNothing", 4, 0, 0, 0, 0, 0, 0},
                    tOverloadCase{"Size2HitsEveryWarpWithABox", 2, 3 * kBox, 5 * kBox, 2 * kBox, 64, 64, 64},
                    tOverloadCase{"Size2HalfABoxCountsLessDoesNot", 2, 70, 60, kBox, 64, 0, 64}),
    nShipSysTest::CaseName<tOverloadCase>);

TEST_F(EngineGroupTest, ABaseWithoutEnginesHasNoPowerAndTakesNoOverloadDamage)
{
    fServices.fSizeClass = 4;
    // All engine members are null, so every sum is 0; the constructor still reports that capacity.
    auto group = Make({});
    EXPECT_EQ(group->GetMaxEnginePower(), 0.0f);
    EXPECT_EQ(group->GetCurrentEnginePower(), 0.0f);
    EXPECT_EQ(fSet.fCapacities, std::vector<int32_t>({0}));
    group->StartWarpOverload();
    fServices.fGameTime = 0.5;
    // The stop is late enough for a hit, which finds no side and no centre engine and so changes
    // nothing.
    group->StopWarpOverload();
    EXPECT_EQ(group->GetHealth(), 0);
}

}  // namespace nEngineGroupSystemTest

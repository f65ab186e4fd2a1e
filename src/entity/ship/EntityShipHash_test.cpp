// A ship's identity and target in the world-state hash; what one machine alone holds
// (the set's health, which the driving machine repairs) stays out, and so does a target
// that has ended (each machine lets go of it in its own step).
#include "entity/ship/EntityShipHash.h"

#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/BoardingTestSupport.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/ShipTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

struct tHashCase {
    const char* fName;
    std::function<void(tEntityShip&)> fChange;
    bool fChangesHash;
};

constexpr int32_t kRepairedIndex = 5;
// A live entity the ship may aim at, and an id nothing holds.
constexpr int32_t kTargetID = 12;
constexpr int32_t kGoneID = 13;

class ShipHashWorld : public ::testing::Test {
protected:
    nShipTest::tRecordingMaker fMaker;
    nEntityTest::tWorld fWorld;

    tEntityShip* AddShip()
    {
        auto* ship = new tEntityShip(fWorld.fManager);
        ship->fID = 7;
        ship->SetClassName("CA");
        tEntityShipTestAccess::Race(*ship) = 1;
        nShipTest::AddSystemAt(*fMaker.fLast, kRepairedIndex, 64);
        EXPECT_TRUE(fWorld.fManager.AddEntity(ship));
        EXPECT_TRUE(fWorld.fManager.AddEntity(new nEntityTest::tProbeEntity(kTargetID)));
        return ship;
    }
    uint64_t HashAimedAt(tEntityShip& ship, int32_t id)
    {
        ship.SetTargetID(id);
        return WorldStateHash(fWorld.fManager, kWorldHashState);
    }
};

class ShipHash : public ShipHashWorld, public ::testing::WithParamInterface<tHashCase> {};

TEST_P(ShipHash, HoldsIdentityAndTargetOnly)
{
    tEntityShip* ship = AddShip();
    const uint64_t before = WorldStateHash(fWorld.fManager, kWorldHashState);
    GetParam().fChange(*ship);
    const uint64_t after = WorldStateHash(fWorld.fManager, kWorldHashState);
    EXPECT_EQ(before != after, GetParam().fChangesHash);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ShipHash,
    ::testing::Values(tHashCase{"Race", [](tEntityShip& s) { tEntityShipTestAccess::Race(s) = 2; }, true},
                      tHashCase{"Hull", [](tEntityShip& s) { tEntityShipTestAccess::HullType(s) = 3; }, true},
                      tHashCase{"ClassType", [](tEntityShip& s) { tEntityShipTestAccess::ClassType(s) = 4; }, true},
                      tHashCase{"ClassName", [](tEntityShip& s) { s.SetClassName("CB"); }, true},
                      tHashCase{"Target", [](tEntityShip& s) { s.SetTargetID(kTargetID); }, true},
                      tHashCase{"IntelligenceLevel", [](tEntityShip& s) { s.SetIntelligenceLevel(9); }, false},
                      tHashCase{"StackHeight", [](tEntityShip& s) { s.SetStackHeight(5.0f); }, false},
                      tHashCase{"PointDefenceFlag", [](tEntityShip& s) { s.SetPointDefenceFlag(true); }, false},
                      tHashCase{"Influence",
                                [](tEntityShip& s) {
                                    s.SetInfluence({1, 2, 3, 4, 5, 6});
                                },
                                false},
                      tHashCase{"GoalIndicator",
                                [](tEntityShip& s) {
                                    s.fGoalIndicatorShown = 1;
                                    s.fGoalPoint = {10.0f, -20.0f, 0.0f};
                                },
                                false},
                      tHashCase{"SetHealth",
                                [](tEntityShip& s) {
                                    const int32_t before = s.GetHealth();
                                    s.GetSystems()->GetSystem(kRepairedIndex)->SetHealth(128);
                                    EXPECT_EQ(s.GetHealth(), before + 64);
                                },
                                false}),
    [](const ::testing::TestParamInfo<tHashCase>& info) { return std::string(info.param.fName); });

// The driving machine of an ended entity takes it out of its world a step before the
// others: a ship aimed at it, while it stays listed dead or once it is gone, hashes as
// aimed at none.
TEST_F(ShipHashWorld, AnEndedTargetHashesAsNone)
{
    tEntityShip* ship = AddShip();
    const uint64_t none = HashAimedAt(*ship, -1);
    EXPECT_NE(HashAimedAt(*ship, kTargetID), none);
    EXPECT_EQ(HashAimedAt(*ship, kGoneID), none);
    fWorld.fManager.GetEntity(kTargetID)->Destroy();
    const uint64_t dead = HashAimedAt(*ship, kTargetID);
    EXPECT_EQ(dead, HashAimedAt(*ship, -1));
}

}  // namespace

// A ship's identity and target in the world-state hash; what one machine alone holds
// stays out.
#include "entity/EntityShipHash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "entity/EntityShip.h"
#include "entity/WorldHash.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipTestSupport.h"

namespace {

struct tHashCase {
    const char* fName;
    std::function<void(tEntityShip&)> fChange;
    bool fChangesHash;
};

class ShipHash : public ::testing::TestWithParam<tHashCase> {
protected:
    nShipTest::tRecordingMaker fMaker;
    nEntityTest::tWorld fWorld;

    tEntityShip* AddShip()
    {
        auto* ship = new tEntityShip(fWorld.fManager);
        ship->fID = 7;
        ship->SetClassName("CA");
        ship->fRace = 1;
        EXPECT_TRUE(fWorld.fManager.AddEntity(ship));
        return ship;
    }
};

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
    ::testing::Values(tHashCase{"Race", [](tEntityShip& s) { s.fRace = 2; }, true},
                      tHashCase{"Hull", [](tEntityShip& s) { s.fHullType = 3; }, true},
                      tHashCase{"ClassType", [](tEntityShip& s) { s.fClassType = 4; }, true},
                      tHashCase{"ClassName", [](tEntityShip& s) { s.SetClassName("CB"); }, true},
                      tHashCase{"Target", [](tEntityShip& s) { s.SetTargetID(12); }, true},
                      tHashCase{"IntelligenceLevel", [](tEntityShip& s) { s.SetIntelligenceLevel(9); }, false},
                      tHashCase{"StackHeight", [](tEntityShip& s) { s.SetStackHeight(5.0f); }, false}),
    [](const ::testing::TestParamInfo<tHashCase>& info) { return std::string(info.param.fName); });

}  // namespace

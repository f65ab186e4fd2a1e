// A ship's identity and target in the world-state hash; what one machine alone holds
// (the set's health, which the driving machine repairs) stays out.
#include "entity/EntityShipHash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "entity/EntityShip.h"
#include "entity/WorldHash.h"
#include "entity/testing/BoardingTestSupport.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipTestSupport.h"

namespace {

// One row of the table: a change to a single field and whether the world hash must notice it.
struct tHashCase {
    const char* fName;
    std::function<void(tEntityShip&)> fChange;
    bool fChangesHash;
};

// Shared by AddShip and the SetHealth row, which must reach the same system.
constexpr int32_t kRepairedIndex = 5;

class ShipHash : public ::testing::TestWithParam<tHashCase> {
protected:
    nShipTest::tRecordingMaker fMaker;
    nEntityTest::tWorld fWorld;

    // Builds the ship before touching fMaker.fLast, because the constructor is what makes the set
    // found there. The system starts at 64, which the SetHealth row relies on.
    tEntityShip* AddShip()
    {
        auto* ship = new tEntityShip(fWorld.fManager);
        ship->fID = 7;
        ship->SetClassName("CA");
        ship->fRace = 1;
        nShipTest::AddSystemAt(*fMaker.fLast, kRepairedIndex, 64);
        EXPECT_TRUE(fWorld.fManager.AddEntity(ship));
        return ship;
    }
};

// Hashes the same world before and after one change. Rows marked false matter as much as the
// others: they catch a machine's private state leaking into the hash, which would make machines in
// agreement look different.
TEST_P(ShipHash, HoldsIdentityAndTargetOnly)
{
    tEntityShip* ship = AddShip();
    const uint64_t before = WorldStateHash(fWorld.fManager, kWorldHashState);
    GetParam().fChange(*ship);
    const uint64_t after = WorldStateHash(fWorld.fManager, kWorldHashState);
    EXPECT_EQ(before != after, GetParam().fChangesHash);
}

// The last argument turns each row's name into the test's suffix, so names must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Fields, ShipHash,
    ::testing::Values(tHashCase{"Race", [](tEntityShip& s) { s.fRace = 2; }, true},
                      tHashCase{"Hull", [](tEntityShip& s) { s.fHullType = 3; }, true},
                      tHashCase{"ClassType", [](tEntityShip& s) { s.fClassType = 4; }, true},
                      tHashCase{"ClassName", [](tEntityShip& s) { s.SetClassName("CB"); }, true},
                      tHashCase{"Target", [](tEntityShip& s) { s.SetTargetID(12); }, true},
                      tHashCase{"IntelligenceLevel", [](tEntityShip& s) { s.SetIntelligenceLevel(9); }, false},
                      tHashCase{"StackHeight", [](tEntityShip& s) { s.SetStackHeight(5.0f); }, false},
                      tHashCase{"SetHealth",
                                [](tEntityShip& s) {
                                    // Proves the repair took effect, from 64 to 128 and so 64 more
                                    // in total. Without this check, an unchanged hash could just
                                    // mean that nothing had happened.
                                    const int32_t before = s.GetHealth();
                                    s.GetSystems()->GetSystem(kRepairedIndex)->SetHealth(128);
                                    EXPECT_EQ(s.GetHealth(), before + 64);
                                },
                                false}),
    [](const ::testing::TestParamInfo<tHashCase>& info) { return std::string(info.param.fName); });

}  // namespace

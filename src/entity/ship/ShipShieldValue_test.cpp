// The ship's shield value of a facing is the level its shield group shows for it, and
// what the local side knows of it follows the intelligence level.
#include "entity/ship/EntityShip.h"
#include "entity/testing/SampleCruiserTest.h"
#include "shipsys/systems/ShieldGroup.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>

namespace nShipShieldValueTest {

constexpr int32_t kCruiserID = 1024;

class ShipShieldValue : public nEntityTest::tSampleCruiserTest {
protected:
    void SetUp() override { SetUpSampleWorld(); }
};

TEST_F(ShipShieldValue, ReadsTheLevelOfEachFacingFromTheShieldGroup)
{
    tEntityShip* ship = AddCruiserShip(kCruiserID);
    ASSERT_NE(ship, nullptr);
    tShieldGroup* group = ship->GetSystems()->GetShieldGroup();
    ASSERT_NE(group, nullptr);
    for (int32_t facing = 0; facing < tShieldGroup::kPlaces; ++facing)
        EXPECT_EQ(ship->GetShieldValue(facing), 0) << facing;

    group->SetShieldStrengths({3200.0f, 640.0f, 256.0f, 3200.0f, 640.0f, 256.0f});
    group->RaiseShields();
    for (int32_t update = 0; update < 100 && group->CountShieldsUp() == 0; ++update)
        group->UpdateShields(1000.0f, 0.125f);
    ASSERT_GT(group->CountShieldsUp(), 0);

    int32_t highest = 0;
    for (int32_t facing = 0; facing < tShieldGroup::kPlaces; ++facing) {
        SCOPED_TRACE(facing);
        const int32_t level = group->GetShieldLevel(facing);
        EXPECT_EQ(ship->GetShieldValue(facing), level);
        EXPECT_GE(level, 0);
        EXPECT_LE(level, 10);
        highest = std::max(highest, level);
        // Clear sight shows the level, middling sight only that a shield stands.
        ship->SetIntelligenceLevel(0);
        EXPECT_EQ(ship->GetKnownShieldValue(facing), level);
        ship->SetIntelligenceLevel(7);
        EXPECT_EQ(ship->GetKnownShieldValue(facing), level > 0 ? 4 : 0);
        ship->SetIntelligenceLevel(12);
        EXPECT_EQ(ship->GetKnownShieldValue(facing), 0);
    }
    EXPECT_GT(highest, 4);
    EXPECT_EQ(ship->GetShieldValue(-1), 0);
    EXPECT_EQ(ship->GetShieldValue(6), 0);
}

}  // namespace nShipShieldValueTest

// The ship runs its full system set every frame on every machine: the energy passes
// only where the ship is driven, the per-step update and the speed ramp everywhere.
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SampleCruiserTest.h"
#include "shipsys/set/ShipSystemsExt.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kDrivenID = 1024;
constexpr int32_t kOtherID = 3584;
constexpr uint8_t kAdjustSpeed = 1;
constexpr int32_t kFrames = 6;

class ShipSystemsDriven : public nEntityTest::tSampleCruiserTest {
protected:
    void SetUp() override
    {
        fWorld.fSlots.fFrameStep = [] { return 1.0f / 30.0f; };
        SetUpSampleWorld();
    }

    int32_t QueuedSpeedOrders(int32_t id) const
    {
        int32_t count = 0;
        for (const auto& [message, target] : fWorld.fNet.fQueued)
            count += message == kAdjustSpeed && target == id ? 1 : 0;
        return count;
    }
};

TEST_F(ShipSystemsDriven, OnlyTheDrivingMachineRunsTheEnergyPassesAndOrdersItsShip)
{
    ASSERT_TRUE(fWorld.fManager.IsControlledLocally(kDrivenID));
    ASSERT_FALSE(fWorld.fManager.IsControlledLocally(kOtherID));
    tShipSystemsExt* driven = AddCruiser(kDrivenID);
    tShipSystemsExt* other = AddCruiser(kOtherID);
    ASSERT_NE(driven, nullptr);
    ASSERT_NE(other, nullptr);
    // A quarter of the engines and all of it asked for speed: the driver's allocation,
    // which pays housekeeping first, falls short.
    for (tShipSystemsExt* set : {driven, other}) {
        set->SetPowerLevel(0.25f);
        set->SetDesiredPowerForSpeed(1000.0f);
    }
    ASSERT_GT(driven->DesiredPowerForSpeedValue()->GetFloatValue(), 0.0f);

    std::vector<std::pair<float, float>> ramps;
    for (int32_t frame = 1; frame <= kFrames; ++frame) {
        fWorld.fRealMicros = 200000.0 * frame;
        for (int32_t id : {kDrivenID, kOtherID})
            fWorld.fManager.GetEntity(id)->PostUpdate();
        ramps.emplace_back(driven->PowerUsedForSpeedValue()->GetFloatValue(),
                           other->PowerUsedForSpeedValue()->GetFloatValue());
    }

    // The driver books housekeeping and the power the systems ask; elsewhere nothing is.
    EXPECT_GT(driven->TotalDesiredPowerValue()->GetFloatValue(), 0.0f);
    EXPECT_GT(driven->TotalPowerUsedValue()->GetFloatValue(), 0.0f);
    EXPECT_EQ(other->TotalDesiredPowerValue()->GetFloatValue(), 0.0f);
    EXPECT_EQ(other->TotalPowerUsedValue()->GetFloatValue(), 0.0f);
    // One speed order per short allocation, from the driver only.
    EXPECT_EQ(QueuedSpeedOrders(kDrivenID), kFrames);
    EXPECT_EQ(QueuedSpeedOrders(kOtherID), 0);
    // The speed ramp runs on both machines on their own clocks: a step per frame at this pace.
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(ramps[frame].second, ramps[frame].first);
        EXPECT_EQ(ramps[frame].second, static_cast<float>(frame + 1));
    }
}

}  // namespace

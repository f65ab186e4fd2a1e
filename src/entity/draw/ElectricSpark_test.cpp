// The plain arc object and its shared point buffer.
#include "entity/draw/ElectricSpark.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The steps build on each other: the buffer is static, so each expectation depends on the arcs
// alive and the sizes set before it.
TEST(ElectricSparkObject, SharesOneGrowingBufferThatTheLastArcFrees)
{
    auto first = std::make_unique<tElectricSpark>();
    auto second = std::make_unique<tElectricSpark>();
    first->Set({0, 0, 0}, {0.49f, 0, 0});
    EXPECT_EQ(first->PointCount(), 0);
    EXPECT_EQ(tElectricSpark::SharedBuffer(), nullptr);
    // Four points a unit make 2.25 units 9 points, and so 8 steps for the jitter.
    first->Set({0, 0, 0}, {2.25f, 0, 0});
    EXPECT_EQ(first->PointCount(), 9);
    EXPECT_FLOAT_EQ(first->GetJitter(), 2.25f / 8.0f);
    ASSERT_NE(tElectricSpark::SharedBuffer(), nullptr);
    EXPECT_EQ(tElectricSpark::SharedCapacity(), 9);
    second->Set({0, 0, 0}, {1.0f, 0, 0});  // fewer points: the buffer stays
    EXPECT_EQ(tElectricSpark::SharedCapacity(), 9);
    second->Set({0, 0, 0}, {5.0f, 0, 0});  // more: it grows
    EXPECT_EQ(tElectricSpark::SharedCapacity(), 20);
    // The count falls from two to one, so the buffer must stay for the second arc.
    first.reset();
    EXPECT_NE(tElectricSpark::SharedBuffer(), nullptr);
    second.reset();
    EXPECT_EQ(tElectricSpark::SharedBuffer(), nullptr);
    EXPECT_EQ(tElectricSpark::SharedCapacity(), 0);
    tElectricSpark later;
    // Half a unit is the shortest arc that gets points, two of them, and it must allocate anew
    // after the buffer was freed.
    later.Set({0, 0, 0}, {0.5f, 0, 0});
    EXPECT_EQ(later.PointCount(), 2);
    EXPECT_NE(tElectricSpark::SharedBuffer(), nullptr);
}

}  // namespace

/*
 * Pins how a float held between two bounds clamps its value, moves its bounds and decides when an
 * attached listener hears of a change.
 */
#include "ui/MinMaxFloat.h"

#include <gtest/gtest.h>

TEST(MinMaxFloat, SettersFollowTheirChangeRule)
{
    struct tCounter : tNotifiee {
        void mOnNotify(int32_t code) override { fChanges += code == tNotifier::kChanged ? 1 : 0; }
        int fChanges = 0;
    };
    tMinMaxFloat value;
    value.mSetMax(3.0f);
    tCounter counter;
    value.mAttach(&counter);
    value.mSetValue(5.0f);
    EXPECT_EQ(value.GetFloatValue(), 3.0f);
    EXPECT_EQ(counter.fChanges, 1);

    // A minimum above the maximum lifts the maximum too, so 3 becomes 4.
    value.mSetMin(4.0f);
    EXPECT_EQ(value.mGetMax(), 4.0f);
    EXPECT_EQ(value.GetFloatValue(), 4.0f);

    tMinMaxFloat small;
    small.mSetValue(1.0f);
    tCounter quiet;
    small.mAttach(&quiet);
    small.mSetValue(1.0f);
    // Stored, but 0.000005 is too small a step to notify.
    small.mSetValue(0.999995f);
    EXPECT_EQ(small.GetFloatValue(), 0.999995f);
    EXPECT_EQ(quiet.fChanges, 0);
    small.mSetRange(2.0f, 1.0f);
    EXPECT_EQ(small.mGetMin(), 0.0f);
    EXPECT_EQ(quiet.fChanges, 0);
}

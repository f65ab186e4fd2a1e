/*
 * Runs a bounded float through a table of single operations, then through the plain Set of its
 * base class. For a table row, the parameterized test builds the start state, attaches a counter,
 * makes one setter call and compares bounds, value and change notifications. The count shows how
 * many nested setters reported a change, which the final state alone would hide.
 */
#include "values/MinMaxFloat.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// Counts change codes alone, so the code sent on attaching leaves the count at zero.
struct tCounter : tNotifiee {
    void mOnNotify(int32_t code) override { fChanges += code == tNotifier::kChanged ? 1 : 0; }
    int fChanges = 0;
};

enum class tOp { kValue, kMax, kMin, kRange, kAdd };

struct tMinMaxCase {
    const char* fName;
    float fMin, fMax, fValue;  // before
    tOp fOp;
    float fA, fB;  // the operation's arguments (fB for mSetRange only)
    float fWantMin, fWantMax, fWantValue;
    int fNotifications;
};

std::ostream& operator<<(std::ostream& out, const tMinMaxCase& c)
{
    return out << c.fName;
}

class MinMaxFloatSetters : public testing::TestWithParam<tMinMaxCase> {};

TEST_P(MinMaxFloatSetters, FollowTheirChangeRule)
{
    const tMinMaxCase& c = GetParam();
    tMinMaxFloat value;
    // Raised first, so that a start minimum of 2 does not cross the initial maximum of 1 and drag
    // it along.
    value.mSetMax(1e9f);
    value.mSetMin(c.fMin);
    value.mSetMax(c.fMax);
    value.mSetValue(c.fValue);
    ASSERT_EQ(value.mGetMin(), c.fMin);
    ASSERT_EQ(value.mGetMax(), c.fMax);
    ASSERT_EQ(value.GetFloatValue(), c.fValue);
    // Attached after the setup, so that only the operation's own notifications are counted.
    tCounter counter;
    value.mAttach(&counter);
    switch (c.fOp) {
    case tOp::kValue:
        value.mSetValue(c.fA);
        break;
    case tOp::kMax:
        value.mSetMax(c.fA);
        break;
    case tOp::kMin:
        value.mSetMin(c.fA);
        break;
    case tOp::kRange:
        value.mSetRange(c.fA, c.fB);
        break;
    case tOp::kAdd:
        value.mAddToValue(c.fA);
        break;
    }
    EXPECT_EQ(value.mGetMin(), c.fWantMin);
    EXPECT_EQ(value.mGetMax(), c.fWantMax);
    EXPECT_EQ(value.GetFloatValue(), c.fWantValue);
    EXPECT_EQ(counter.fChanges, c.fNotifications);
}

// The columns follow tMinMaxCase. A minimum of 4 set on 0 to 3 with value 2 ends as 4, 4, 4 with
// three notifications: one each for the maximum, the value and the minimum.
const tMinMaxCase kCases[] = {
    {"ValueAboveTheMaximumIsCappedAndNotifiesOnce", 0, 3, 1, tOp::kValue, 5, 0, 0, 3, 3, 1},
    {"ValueBelowTheMinimumIsRaised", 1, 3, 2, tOp::kValue, -4, 0, 1, 3, 1, 1},
    {"AnEqualValueDoesNothing", 0, 3, 1, tOp::kValue, 1, 0, 0, 3, 1, 0},
    {"ATinyMoveIsStoredSilently", 0, 3, 1, tOp::kValue, 1.000001f, 0, 0, 3, 1.000001f, 0},
    {"AMoveOfTheStepNotifies", 0, 3, 1, tOp::kValue, 1.0001f, 0, 0, 3, 1.0001f, 1},
    {"AMinimumAboveTheMaximumMovesTheMaximumThenTheValue", 0, 3, 2, tOp::kMin, 4, 0, 4, 4, 4, 3},
    {"AMinimumAboveTheValueRaisesIt", 0, 3, 1, tOp::kMin, 2, 0, 2, 3, 2, 2},
    {"AnEqualMinimumDoesNothing", 1, 3, 2, tOp::kMin, 1, 0, 1, 3, 2, 0},
    {"AMaximumBelowTheMinimumMovesTheMinimumThenTheValue", 2, 5, 4, tOp::kMax, 1, 0, 1, 1, 1, 3},
    {"AMaximumBelowTheValueCapsIt", 0, 5, 4, tOp::kMax, 3, 0, 0, 3, 3, 2},
    {"AnEqualMaximumDoesNothing", 0, 5, 4, tOp::kMax, 5, 0, 0, 5, 4, 0},
    {"AnInvertedRangeChangesNothing", 0, 3, 1, tOp::kRange, 2, 1, 0, 3, 1, 0},
    {"AnEqualRangeDoesNothing", 0, 3, 1, tOp::kRange, 0, 3, 0, 3, 1, 0},
    {"ARangeAboveTheValueRaisesItWithOneNotificationEach", 0, 3, 1, tOp::kRange, 2, 6, 2, 6, 2, 2},
    {"ARangeBelowTheValueCapsIt", 0, 8, 7, tOp::kRange, 1, 4, 1, 4, 4, 2},
    {"ARangeMovedByLessThanTheStepIsStoredSilently", 0, 3, 1, tOp::kRange, 0, 3.000001f, 0, 3.000001f, 1, 0},
    {"AddingGoesThroughTheCap", 0, 3, 2, tOp::kAdd, 5, 0, 0, 3, 3, 1},
};

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MinMaxFloatSetters, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<tMinMaxCase>& info) { return std::string(info.param.fName); });

TEST(MinMaxFloat, APlainSetIsABoundedOne)
{
    tMinMaxFloat value;
    tValue<float>& plain = value;
    plain.Set(7.0f);
    EXPECT_EQ(value.GetFloatValue(), 1.0f);
    // NaN equals nothing, itself included, so the check below cannot be an equality.
    plain.Set(std::numeric_limits<float>::quiet_NaN());
    // Neither cap takes a NaN: it is stored, and a move to it counts.
    EXPECT_TRUE(std::isnan(value.GetFloatValue()));
}

}  // namespace

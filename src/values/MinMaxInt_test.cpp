/*
 * Checks the integer range's start state, its clamping, how a crossing bound moves the rest, and
 * the links between a value and its notifiee when either is destroyed first. A recorder attached
 * after the setup keeps the codes it is told, from which the tests count changes or read the last
 * code.
 */
#include "values/MinMaxInt.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class tRecorder : public tNotifiee {
public:
    void mOnNotify(int32_t code) override { fCodes.push_back(code); }
    int Changes() const
    {
        int n = 0;
        for (int32_t c : fCodes)
            n += c == tNotifier::kChanged ? 1 : 0;
        return n;
    }
    std::vector<int32_t> fCodes;
};

}  // namespace

TEST(MinMaxInt, StartsAtZeroWithinZeroToOneAndClamps)
{
    tMinMaxInt value;
    EXPECT_EQ(value.mGetValue(), 0);
    EXPECT_EQ(value.mGetMax(), 1);
    EXPECT_EQ(value.mGetMin(), 0);
    value.mSetValue(5);
    EXPECT_EQ(value.mGetValue(), 1);
    value.mSetValue(-5);
    EXPECT_EQ(value.mGetValue(), 0);
}

TEST(MinMaxInt, MaxBelowMinLowersMinAndMovesValue)
{
    tMinMaxInt value;
    // The range must come before the value, since 15 would be capped at 1 in the initial range.
    value.mSetRange(10, 20);
    value.mSetValue(15);
    tRecorder recorder;
    value.mAttach(&recorder);
    value.mSetMax(5);
    EXPECT_EQ(value.mGetMax(), 5);
    EXPECT_EQ(value.mGetMin(), 5);
    EXPECT_EQ(value.mGetValue(), 5);
    // The nested mSetMin, the nested mSetValue and mSetMax itself.
    EXPECT_EQ(recorder.Changes(), 3);
}

TEST(MinMaxInt, InvertedOrUnchangedRangeChangesNothing)
{
    tMinMaxInt value;
    tRecorder recorder;
    value.mAttach(&recorder);
    value.mSetRange(5, 2);
    // These are the initial bounds, so the call returns before it notifies.
    value.mSetRange(0, 1);
    EXPECT_EQ(value.mGetMin(), 0);
    EXPECT_EQ(value.mGetMax(), 1);
    EXPECT_EQ(recorder.Changes(), 0);
}

TEST(MinMaxInt, NotifierAndNotifieeMayDieInEitherOrder)
{
    tRecorder recorder;
    {
        tMinMaxInt value;
        value.mAttach(&recorder);
        EXPECT_EQ(recorder.mGetNotifier(), &value);
    }
    EXPECT_EQ(recorder.mGetNotifier(), nullptr);
    // Stops the test here if nothing was recorded, as back() on an empty vector is undefined.
    ASSERT_FALSE(recorder.fCodes.empty());
    EXPECT_EQ(recorder.fCodes.back(), tNotifier::kDetached);

    tMinMaxInt value;
    {
        // Its destructor detaches it. By then the recorder part is gone, so the detach code
        // reaches the empty mOnNotify of the base class and not the destroyed vector.
        tRecorder shortLived;
        value.mAttach(&shortLived);
    }
    value.mSetValue(1);  // the gone notifiee is not told
    EXPECT_EQ(value.mGetValue(), 1);
}

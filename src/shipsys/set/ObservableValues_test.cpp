// The observable values the ship systems publish, over the edge cases of their rules.
#include "shipsys/testing/SystemProbe.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nObservableValuesTest {

namespace {

// Counts change and detach notices apart, so that a test can tell one from the other; it ignores
// other codes.
class tCodes : public tNotifiee {
public:
    void mOnNotify(int32_t code) override
    {
        if (code == tNotifier::kChanged)
            ++fChanges;
        if (code == tNotifier::kDetached)
            ++fDetaches;
    }
    int fChanges = 0;
    int fDetaches = 0;
};

struct tValueCase {
    const char* fName;
    std::function<void()> fRun;
};

class ObservableValue : public testing::TestWithParam<tValueCase> {};

// The second set of 5 is clamped to 1 again, which the value already holds, so the count stays at
// one.
void ClampsToTheMaximumAndDoesNotRepeatANotification()
{
    tMinMaxFloat value;
    EXPECT_EQ(value.GetFloatValue(), 0.0f);
    EXPECT_EQ(value.mGetMin(), 0.0f);
    EXPECT_EQ(value.mGetMax(), 1.0f);
    tCodes codes;
    value.mAttach(&codes);
    value.mSetValue(5.0f);
    EXPECT_EQ(value.GetFloatValue(), 1.0f);
    EXPECT_EQ(codes.fChanges, 1);
    value.mSetValue(5.0f);
    EXPECT_EQ(value.GetFloatValue(), 1.0f);
    EXPECT_EQ(codes.fChanges, 1);
}

// The move from 0.5 to 0.500001 is stored exactly but is too small to be told to observers.
void StoresATinyMoveWithoutNotifying()
{
    tMinMaxFloat value;
    value.mSetValue(0.5f);
    tCodes codes;
    value.mAttach(&codes);
    value.mSetValue(0.500001f);
    EXPECT_EQ(value.GetFloatValue(), 0.500001f);
    EXPECT_EQ(codes.fChanges, 0);
}

// Lowering the maximum to 0.25 pulls the value down from 0.5: one notice comes from the new
// maximum and one from the moved value.
void ALoweredMaximumLowersTheValueAndNotifiesForBoth()
{
    tMinMaxFloat value;
    value.mSetValue(0.5f);
    tCodes codes;
    value.mAttach(&codes);
    value.mSetMax(0.25f);
    EXPECT_EQ(value.GetFloatValue(), 0.25f);
    EXPECT_EQ(codes.fChanges, 2);
}

// A minimum of 3 above a maximum of 2 is refused as a whole: neither bound is taken and nobody is
// notified.
void AnInvertedRangeChangesNothing()
{
    tMinMaxFloat value;
    tCodes codes;
    value.mAttach(&codes);
    value.mSetRange(3.0f, 2.0f);
    EXPECT_EQ(value.mGetMin(), 0.0f);
    EXPECT_EQ(value.mGetMax(), 1.0f);
    EXPECT_EQ(codes.fChanges, 0);
}

// A plain value does not compare before it notifies, unlike the clamped one: setting 4 over 4
// still counts as one change.
void APlainSetNotifiesEvenWhenUnchanged()
{
    tValue<int32_t> value(4);
    tCodes codes;
    value.mAttach(&codes);
    value.Set(4);
    EXPECT_EQ(codes.fChanges, 1);
}

// The observers are declared outside the block so that they outlive the value; its destructor must
// notify both and clear their pointers to it.
void ADestroyedValueTellsItsObserversAndLeavesThemWithoutSubject()
{
    tCodes first;
    tCodes second;
    {
        auto value = std::make_unique<tValue<int32_t>>(0);
        value->mAttach(&first);
        value->mAttach(&second);
    }
    EXPECT_EQ(first.fDetaches, 1);
    EXPECT_EQ(second.fDetaches, 1);
    EXPECT_EQ(first.mGetNotifier(), nullptr);
    EXPECT_EQ(second.mGetNotifier(), nullptr);
}

}  // namespace

// Each case is a free function run through its parameter, so a new rule needs a function and an
// entry in the list below.
TEST_P(ObservableValue, FollowsItsRule)
{
    GetParam().fRun();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObservableValue,
    testing::Values(
        tValueCase{"ClampsToTheMaximumAndDoesNotRepeatANotification", &ClampsToTheMaximumAndDoesNotRepeatANotification},
        tValueCase{"StoresATinyMoveWithoutNotifying", &StoresATinyMoveWithoutNotifying},
        tValueCase{"ALoweredMaximumLowersTheValueAndNotifiesForBoth", &ALoweredMaximumLowersTheValueAndNotifiesForBoth},
        tValueCase{"AnInvertedRangeChangesNothing", &AnInvertedRangeChangesNothing},
        tValueCase{"APlainSetNotifiesEvenWhenUnchanged", &APlainSetNotifiesEvenWhenUnchanged},
        tValueCase{"ADestroyedValueTellsItsObserversAndLeavesThemWithoutSubject",
                   &ADestroyedValueTellsItsObserversAndLeavesThemWithoutSubject}),
    nShipSysTest::CaseName<tValueCase>);

}  // namespace nObservableValuesTest

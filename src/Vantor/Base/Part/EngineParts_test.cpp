// The engine parts linked into the program register during static construction, and
// the start-up sequence starts them all and stops them.
#include <gtest/gtest.h>

#include <string>

#include "Vantor/Base/Clock/ClockPart.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/Part/PartStartup.h"

namespace {

template <class tKind>
int CountRegistered()
{
    int count = 0;
    for (int32_t i = 0; i < tPart::mRegisteredCount(); ++i)
        if (dynamic_cast<tKind*>(tPart::mRegisteredPart(i)))
            ++count;
    return count;
}

TEST(EngineParts, ClockPartIsRegisteredOnce)
{
    EXPECT_EQ(CountRegistered<tClockPart>(), 1);
}

TEST(EngineParts, StartUpStartsEveryRegisteredPartAndStopsThem)
{
    tPart::mResetRegistry();
    std::string failure;
    ASSERT_TRUE(StartEngineParts(failure)) << failure;
    EXPECT_EQ(tPart::mStartedCount(), tPart::mSelectedCount());
    EXPECT_EQ(tPart::mSelectedCount(), tPart::mRegisteredCount());
    EXPECT_TRUE(tClockPart::IsAvailable());
    EXPECT_GE(tClockPart::Instance()->mGetTime(), 0.0);
    StopEngineParts();
    EXPECT_EQ(tPart::mStartedCount(), 0);
    tPart::mResetRegistry();
}

}  // namespace

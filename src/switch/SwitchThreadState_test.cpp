/*
 * Checks the spin value before and after it is set, and that it stays separate from the common
 * thread state.
 */
#include "switch/SwitchThreadState.h"

#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadState.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nSwitch::tSwitchThreadState;

TEST(SwitchThreadStateTest, ReadingBeforeSetUpReportsAndGivesOne)
{
    tSwitchThreadState::ResetInstance();  // as a process that never set it up
    tTestLogFile log;
    // The failed check does not stop the read: the 1 comes from the constructor's tThreadState(1).
    EXPECT_EQ(tSwitchThreadState::Instance()->GetValue(), 1u);
    EXPECT_NE(log.Messages().find("fSetup failed the validate in SwitchThreadState(41)"), std::string::npos);
}

TEST(SwitchThreadStateTest, SetValueIsKeptApartFromTheCommonThreadState)
{
    tTestLogFile log;
    tSwitchThreadState::Instance()->SetValue(4000);
    EXPECT_EQ(tSwitchThreadState::Instance()->GetValue(), 4000u);
    // Had both classes shared one instance, this would read 4000.
    EXPECT_EQ(tThreadState::Instance()->GetValue(), 1u);
    EXPECT_EQ(log.Messages().find("fSetup"), std::string::npos);
}

}  // namespace

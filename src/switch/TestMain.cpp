// The test program's main: the common library's and the switch's process-wide state is
// reset before each test, and the switch thread state is set up as an application sets
// it at start-up (a test that wants the "not set up" report drops it again).
#include "platform/testing/ProcessStateTestSupport.h"
#include "switch/ProcessState.h"
#include "switch/SwitchThreadState.h"

namespace {

void SetUpSwitchThreadState()
{
    nSwitch::tSwitchThreadState::Instance()->SetValue(0);
}

}  // namespace

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nSwitch::ResetProcessState, &SetUpSwitchThreadState});
}

// The test program's main: the process-wide state of the libraries the campaign
// records build on is reset before each test, and the switch thread state is set up
// as an application sets it at start-up (the request records hold addresses). The
// characters' stamp clock is held at one time: cases compare records by their bytes.
#include "Meta/MetaDatabase/ProcessState.h"
#include "Meta/MetaDatabase/testing/StampClock.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "switch/SwitchThreadState.h"

namespace {

void SetUpSwitchThreadState()
{
    nSwitch::tSwitchThreadState::Instance()->SetValue(0);
}

}  // namespace

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(
        argc, argv, {&nMetaDatabase::ResetProcessState, &nRecordTest::PinStampClock, &SetUpSwitchThreadState});
}

// The test program's main: the process-wide state of the log-on and the libraries below
// it is reset before each test.
#include "Meta/Servers/Values/ProcessState.h"
#include "Meta/WON/WonLogon.h"
#include "online/WONAPI/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

namespace {

void ResetLogOn()
{
    tWonLogon::ResetInstance();
}

}  // namespace

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv,
                                   {&ResetLogOn, &nOnline::ResetProcessState, &nMetaValues::ResetProcessState});
}

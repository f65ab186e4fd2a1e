// The test program's main: the process-wide state of the server framework and the
// libraries below it is reset before each test.
#include "Meta/Servers/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nMetaServers::ResetProcessState});
}

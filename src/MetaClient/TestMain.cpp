// The test program's main: the process-wide state of the campaign client and the
// libraries below it is reset before each test.
#include "MetaClient/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nMetaClient::ResetProcessState});
}

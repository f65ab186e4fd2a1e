// The test program's main: the common library's and the campaign values' process-wide
// state is reset before each test.
#include "Meta/Servers/Values/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nMetaValues::ResetProcessState});
}

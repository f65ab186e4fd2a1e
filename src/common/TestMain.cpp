// The test program's main: the engine base's and the common library's process-wide
// state is reset before each test.
#include "common/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nCommon::ResetProcessState});
}

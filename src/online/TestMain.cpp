// The test program's main: the common library's and the online library's process-wide
// state is reset before each test (a core left running is shut down, the tick source
// and the host look-ups put back).
#include "online/WONAPI/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nOnline::ResetProcessState});
}

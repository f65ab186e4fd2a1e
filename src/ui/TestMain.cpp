// The test program's main: the UI glue's process-wide state is reset before each test.
#include "platform/testing/ProcessStateTestSupport.h"
#include "ui/UIProcessState.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nGlue::ResetProcessState});
}

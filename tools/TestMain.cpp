// The tools' test program's main: the UI glue's process-wide state, which the tests of the
// sample tree's scenes and layouts share, is reset before each test.
#include "platform/testing/ProcessStateTestSupport.h"
#include "ui/UIProcessState.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nGlue::ResetProcessState});
}

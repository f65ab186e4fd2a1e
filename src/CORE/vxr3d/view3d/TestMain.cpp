// The test program's main: the engine base's process-wide state is reset before each test.
#include "Vantor/Base/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nVantor::ResetProcessState});
}

// The test program's main: the process-wide state of the weapons and of the libraries
// below them is reset before each test.
#include "lockstep/RandomSequence.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "weapons/ProcessState.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nWeapons::ResetProcessState, &ResetRandomSequences});
}

// The test program's main: the engine base's process-wide state and the sound manager
// pointer are reset before each test.
#include "Vantor/Base/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "sound/SndMgr.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nVantor::ResetProcessState, &ResetSndMgr});
}

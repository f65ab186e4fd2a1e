// The test program's main: the engine base's and the engine sound library's process-wide
// state are reset before each test.
#include "engine/sound/EngineSoundProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nEngineSound::ResetProcessState});
}

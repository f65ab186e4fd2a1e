// The test program's main: the process-wide state (engine base, random sequences, the
// entity code's sequence) is reset before each test.
#include "Vantor/Base/ProcessState.h"
#include "engine/sound/RandomSequence.h"
#include "entity/EntityRandom.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv,
                                   {&nVantor::ResetProcessState, &ResetRandomSequences, &ResetEntityRandom});
}

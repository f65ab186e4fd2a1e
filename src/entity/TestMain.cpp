// The test program's main: the process-wide state (engine base, random sequences, the
// entity code's sequence, the engine's presentation generator) is reset before each test.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "Vantor/Base/ProcessState.h"
#include "engine/sound/RandomSequence.h"
#include "entity/EntityRandom.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(
        argc, argv, {&nVantor::ResetProcessState, &ResetRandomSequences, &ResetEntityRandom, &ResetRandomUnitFloat});
}

// The test program's main: the process-wide state (switches, random sequences, the
// system id counter, the point-value file) is reset before each test.
#include "common/ProcessSwitches.h"
#include "engine/sound/RandomSequence.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "shipsys/BPVTable.h"
#include "shipsys/IndividualShipSystem.h"

namespace {

void ResetSystemIDCounter()
{
    SetSystemIDCounter(0);
}

}  // namespace

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(
        argc, argv, {&nCommon::ResetProcessSwitches, &ResetRandomSequences, &ResetSystemIDCounter, &ResetBPVTable});
}

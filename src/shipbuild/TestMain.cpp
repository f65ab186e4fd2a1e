// The test program's main: the process-wide state (engine base, random sequences, the
// system id counter and the point-value file) is reset before each test.
#include "Vantor/Base/ProcessState.h"
#include "engine/sound/RandomSequence.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "shipsys/BPVTable.h"
#include "shipsys/IndividualShipSystem.h"

namespace {

void ResetSystemIDs()
{
    SetSystemIDCounter(0);
}

}  // namespace

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv,
                                   {&ResetBPVTable, &nVantor::ResetProcessState, &ResetRandomSequences, &ResetSystemIDs});
}
